// Unpacking a CIFAR-10 batch of 10,000 pictures through the catalogue
// function (reading and checking the file, class folders, new-file-only
// writes that are checked and undone on failure), against a bare loop of
// cv::imwrite of the same pictures into the same folders.
#include "BenchMain.h"
#include "calls/FunctionCall.h"
#include "catalog/tool/ToolFunctions.h"
#include "tools/DatasetFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>

#include <stdexcept>
#include <vector>

namespace {

// Both benchmarks expect exactly this many pictures. The function run is accepted only when its
// first result reports this count.
constexpr int PictureCount = 10000;
// The ten names go one per line into the class-name file. A label of 0 to 9 indexes them, and the
// bare loop uses the same order for its folders.
const char* const ClassNames[] = {"airplane", "automobile", "bird",  "cat",  "deer",
                                  "dog",      "frog",       "horse", "ship", "truck"};

// The batch and its class-name file, written once; the pictures and labels as
// the bare loop gets them, already in memory.
struct SCifarBatch
{
    // The batch is built as a function-local static, so this folder and both files stay on disk
    // for the whole program run.
    QTemporaryDir dir;
    QString batchPath, metaPath;
    std::vector<cv::Mat> pictures;
    std::vector<int> labels;

    SCifarBatch()
    {
        batchPath = dir.filePath(QStringLiteral("data_batch_1.bin"));
        metaPath = dir.filePath(QStringLiteral("batches.meta.txt"));
        QFile meta(metaPath);
        if (!meta.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the class-name file");
        for (const char* name : ClassNames)
            meta.write(QByteArray(name) + '\n');
        meta.close();
        QFile batch(batchPath);
        if (!batch.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the batch");
        cv::RNG rng(10);
        // Each record is one label byte followed by 32 x 32 x 3 = 3072 pixel bytes, 3073 in all.
        // The 10,000 records make a file of 30,730,000 bytes.
        QByteArray record(3073, '\0');
        for (int i = 0; i < PictureCount; ++i) {
            auto* bytes = reinterpret_cast<uchar*>(record.data());
            // The upper bound of uniform is exclusive, so labels run from 0 to 9 and each one
            // indexes ClassNames.
            bytes[0] = static_cast<uchar>(rng.uniform(0, 10));
            for (int j = 1; j < record.size(); ++j)
                bytes[j] = static_cast<uchar>(rng.uniform(0, 256));
            batch.write(record);
        }
        batch.close();
        // The pictures are read back from the batch just written. This gives the bare loop the
        // same pixels and labels that the function will find in the file.
        CCifarBatchFile reader;
        if (!reader.Open(batchPath, 32, 32))
            throw std::runtime_error(reader.Error().toStdString());
        for (int i = 0; i < PictureCount; ++i) {
            int label = 0;
            cv::Mat picture;
            reader.Next(label, picture);
            // clone gives every stored picture its own pixel buffer, whatever the reader does with
            // the Mat it fills.
            pictures.push_back(picture.clone());
            labels.push_back(label);
        }
    }
};

const SCifarBatch& Batch()
{
    // The batch is built on the first call only. Each benchmark calls Batch() before its timed
    // loop, so writing and reading the 30 MB file is never timed.
    static const SCifarBatch batch;
    return batch;
}

IFunctionCall& UnpackFunction()
{
    static QTemporaryDir root;
    CToolFunctions* group = CToolFunctions::GetInstance();
    // The static makes LoadFunctions run once only, however often UnpackFunction is called. Its
    // result is not used.
    static const bool loaded = group->LoadFunctions(root.path() + QStringLiteral("/functions/")) == 0;
    (void)loaded;
    // Finds the function by name in the group's list. If the name is absent, the lookup throws
    // instead of returning.
    for (IFunctionCall* function : group->GetFunctions())
        if (function->GetName() == QLatin1String("UnpackCIFAR10ImageDataFile"))
            return *function;
    throw std::runtime_error("no UnpackCIFAR10ImageDataFile");
}

// A fresh store folder per iteration; making and removing it are not timed.
void BM_UnpackCifarThroughFunction(benchmark::State& state)
{
    const SCifarBatch& batch = Batch();
    IFunctionCall& function = UnpackFunction();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir store;
        NamedValues inputs, results;
        NamedValues parameters{CNamedValue("image_meta_file", CVariantValue(batch.metaPath)),
                               CNamedValue("image_data_file", CVariantValue(batch.batchPath)),
                               CNamedValue("width", CVariantValue(32)),
                               CNamedValue("height", CVariantValue(32)),
                               CNamedValue("seperator", CVariantValue()),
                               CNamedValue("image_store_dir", CVariantValue(store.path()))};
        state.ResumeTiming();
        // A run counts only if it returns 0, gives at least one result, and its first result
        // equals PictureCount. Anything else reports the function's error text and stops the loop.
        if (function.RunFunction(inputs, parameters, results, 0, nullptr) != 0 || results.empty() ||
            results.front().m_value.GetInt() != PictureCount) {
            state.SkipWithError(function.GetErrorText().toStdString().c_str());
            break;
        }
        state.PauseTiming();
        // This removes the folder while timing is paused. Without it, the QTemporaryDir destructor
        // would delete the pictures at the end of the loop body, after ResumeTiming, and that
        // deletion would be timed.
        store.remove();
        state.ResumeTiming();
    }
    // With the five fixed iterations this is 50,000 items, so the rate is reported in pictures per
    // second.
    state.SetItemsProcessed(state.iterations() * PictureCount);
}
BENCHMARK(BM_UnpackCifarThroughFunction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same pictures written with cv::imwrite into the class folders, made
// beforehand.
void BM_ImwriteLoop(benchmark::State& state)
{
    const SCifarBatch& batch = Batch();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir store;
        std::vector<std::string> folders;
        for (const char* name : ClassNames) {
            // The ten class folders are made while timing is paused, so the bare loop times only
            // the writes.
            QDir(store.path()).mkdir(QLatin1String(name));
            folders.push_back(store.path().toStdString() + '/' + name + '/');
        }
        state.ResumeTiming();
        for (int i = 0; i < PictureCount; ++i) {
            const std::string path =
                folders[static_cast<size_t>(batch.labels[static_cast<size_t>(i)])] + std::to_string(i) + ".bmp";
            if (!cv::imwrite(path, batch.pictures[static_cast<size_t>(i)])) {
                state.SkipWithError("imwrite failed");
                break;
            }
        }
        state.PauseTiming();
        store.remove();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}
BENCHMARK(BM_ImwriteLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // QCoreApplication is enough because nothing here uses widgets.
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
