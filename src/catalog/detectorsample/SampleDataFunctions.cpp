/*
 * Runs the two detector sample functions: merging one sample item's records into another, and
 * cutting each record's valid rectangles out of its image into a sample vector file. MakeVector
 * reads each record's image as gray through ReadGrayImage, scales each rectangle with
 * MakeSampleVectorSample and hands it to the writer. It checks Stop and reports progress through
 * in.GoOn against the item's rectangle count. Entries it cannot use are gathered with their
 * reasons, and ReportSkipped shows them when fewer samples were written than announced. The writer
 * must be committed before the count is reported.
 */
#include "catalog/detectorsample/SampleDataFunctions.h"

#include "common/TextHelpers.h"
#include "cvfile/GuardedFileStorage.h"
#include "data/DetectorSampleData.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"
#include "tools/SampleVectorFile.h"

#include <QFile>
#include <opencv2/imgcodecs.hpp>

namespace sample_vector {

// Entries a message box names; the output lists them all.
constexpr int ShownSkips = 5;

// The entry's image as 8-bit gray, or empty with the reason.
cv::Mat ReadGrayImage(const QString& path, QString& reason)
{
    std::string error;
    const std::string file = QFile::encodeName(path).toStdString();
    // A FIFO or a device would block the decoder for ever.
    if (!CheckRegularFile(file, error)) {
        reason = QString::fromStdString(error);
        return cv::Mat();
    }
    // cv::imread can throw cv::Exception; it is caught so that the entry is skipped with the
    // library's message instead of ending the run.
    try {
        cv::Mat image = cv::imread(file, cv::IMREAD_GRAYSCALE);
        if (image.empty())
            reason = QStringLiteral("\"%1\" is no image the library reads.").arg(path);
        // An empty matrix is the caller's only sign to skip the entry, and `reason` is set only in
        // that case.
        return image;
    } catch (const cv::Exception& e) {
        reason = QString::fromStdString(e.err);
        return cv::Mat();
    }
}

QString RectText(const cv::Rect& rect)
{
    // For example, cv::Rect(3, 4, 30, 30) becomes "(3, 4, 30, 30)".
    return QStringLiteral("(%1, %2, %3, %4)").arg(rect.x).arg(rect.y).arg(rect.width).arg(rect.height);
}

// The count message, with the entries that were not written.
void ReportSkipped(const QString& function, int announced, int processed, const QStringList& skipped)
{
    QString text = FormatCText("maked samples:%d, but processed samples:%d!", announced, processed);
    if (!skipped.isEmpty()) {
        // The output gets every skipped line, but the message box gets at most ShownSkips of them;
        // with 8 skipped it shows 5 and "... 3 more in the output."
        SendRunningInfo(RUNNING_INFO_WARNING, function, text + u'\n' + skipped.join(u'\n'));
        text += u'\n' + skipped.mid(0, ShownSkips).join(u'\n');
        if (skipped.size() > ShownSkips)
            text += QStringLiteral("\n... %1 more in the output.").arg(skipped.size() - ShownSkips);
    }
    PostMessageBox(text, MB_ICONWARNING);
}

} // namespace sample_vector

int CDetectorSampleDataAdd::Run(CRunArguments& in, CRunResults& out)
{
    // Items are read in declaration order, sample1 then sample2; a failed cast on either gives
    // null and refuses the run.
    auto* sample1 = dynamic_cast<CNewDataDetectorSampleData*>(in.Item());
    auto* sample2 = dynamic_cast<CNewDataDetectorSampleData*>(in.Item());
    if (!sample1 || !sample2)
        return out.Refuse(QStringLiteral("sample1 and sample2 must both be detector sample data."));
    // Copied first: an item added to itself gains the entries it had.
    const std::vector<CDetectorSampleRecord> added = sample2->GetRecords();
    std::vector<CDetectorSampleRecord>& records = sample1->GetRecords();
    // sample1 keeps its own records first, followed by sample2's in their order.
    records.insert(records.end(), added.begin(), added.end());
    // The item is changed: saved with the workspace, not lost at exit.
    out.MarkChanged(sample1);
    // The result is made from sample1 only after the append, so it carries the merged records.
    return out.Item(sample1->CloneNewData());
}

int CDetectorSampleMakeVector::Run(CRunArguments& in, CRunResults& out)
{
    auto* samples = dynamic_cast<CNewDataDetectorSampleData*>(in.Item());
    const int width = in.Int();
    const int height = in.Int();
    // Passes over the Separator row of the declarations, so that the next Text reads vector_file.
    in.Skip();
    const QString path = in.Text();
    if (!samples)
        return out.Refuse(QStringLiteral("sample_data must be detector sample data."));
    if (path.isEmpty())
        return out.Refuse(QStringLiteral("vector_file: no path was given."));
    // The product is taken in qint64, so 100000 x 100000 is compared as 10^10 instead of
    // overflowing int.
    if (static_cast<qint64>(width) * height > SampleVectorMaxPixels)
        return out.Refuse(QStringLiteral("width x height must be at most %1 pixels (it is %2).")
                              .arg(SampleVectorMaxPixels)
                              .arg(static_cast<qint64>(width) * height));
    // Progress and the final count check are both measured against this rectangle count of the
    // item.
    const int announced = samples->GetRectCount();
    CSampleVectorWriter writer;
    std::string error;
    // A failed open shows a message box and also returns an error carrying the writer's reason.
    if (!writer.Open(QFile::encodeName(path).toStdString(), width, height, error)) {
        PostMessageBox(QStringLiteral("open sample vector file failed!"), MB_ICONWARNING);
        return out.Error(QStringLiteral("open sample vector file failed!\n") + QString::fromStdString(error));
    }

    const cv::Size size(width, height);
    QStringList skipped;
    const std::vector<CDetectorSampleRecord>& records = samples->GetRecords();
    // With a zero side the loop never runs, so this one line explains the gap; for example, width
    // 0 with 5 rectangles commits a file of no samples and reports 0 of 5.
    if (size.area() == 0 && announced > 0)
        skipped << QStringLiteral("No sample can be %1 x %2 pixels.").arg(width).arg(height);
    // Records with no valid rectangle are passed over before the Stop check and the image read.
    for (size_t i = 0; i < records.size() && size.area() > 0; ++i) {
        const std::vector<cv::Rect> rects = records[i].ValidRects();
        if (rects.empty())
            continue;
        // Stop is checked before each image read, so it is honoured even when images keep failing.
        if (!in.GoOn(writer.Written(), announced))
            return out.Stopped();
        const QString entry = QStringLiteral("entry %1 (%2): ").arg(i).arg(records[i].m_strImagePath);
        QString reason;
        const cv::Mat image = sample_vector::ReadGrayImage(records[i].m_strImagePath, reason);
        if (image.empty()) {
            skipped << entry + reason;
            continue;
        }
        // A rectangle wholly inside the image equals its intersection with the image's bounds;
        // Rect(90, 0, 20, 20) on a 100 x 100 image intersects to (90, 0, 10, 20), so it is
        // refused.
        for (size_t k = 0; k < rects.size(); ++k) {
            // The rest of an entry goes with the first rectangle it cannot cut out.
            if ((rects[k] & cv::Rect(0, 0, image.cols, image.rows)) != rects[k]) {
                skipped << entry + QStringLiteral("rectangle %1 %2 reaches outside the %3 x %4 image.")
                                       .arg(k)
                                       .arg(sample_vector::RectText(rects[k]))
                                       .arg(image.cols)
                                       .arg(image.rows);
                // The entry's remaining rectangles are not written; they show only in the gap
                // between announced and written.
                break;
            }
            // A failed write ends the run with an error, and Commit is never called.
            if (!writer.Write(MakeSampleVectorSample(image, rects[k], size), error))
                return out.Error(QStringLiteral("vector_file: ") + QString::fromStdString(error));
            if (!in.GoOn(writer.Written(), announced))
                return out.Stopped();
        }
    }
    // Committed only after every record has been handled; a failed commit returns an error with
    // the writer's reason.
    if (!writer.Commit(error))
        return out.Error(QStringLiteral("vector_file: ") + QString::fromStdString(error));
    // Progress is set to full after the commit, even when fewer samples were written than
    // announced.
    in.GoOn(announced, announced);
    if (writer.Written() != announced)
        sample_vector::ReportSkipped(out.Function(), announced, writer.Written(), skipped);
    // The result is the count actually written, not the announced count.
    return out.Int(writer.Written());
}
