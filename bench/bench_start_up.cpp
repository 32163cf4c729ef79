// Start-up of the workbench to its first painted frame: the main window with
// every data family and the 23 function groups registered, the dialogs, and
// a workspace of 1,000 items (500 points, 500 small matrices) loaded into the
// tree; against a bare Qt main window shown the same way.
//
// BM_ProcessStartUp times whole programs, from starting the process to its
// first painted window: the bare window (bare_main_window, Qt Widgets only)
// and the workbench's own start-up (this program started as a child, running
// the application object). Target: the workbench under 1.5 times the bare
// window's time. The in-process pair shows what the window itself costs once
// the libraries are loaded and warm.
#include "BenchMain.h"
#include "BareWindow.h"
#include "app/MainFrame.h"
#include "app/PixmorantApp.h"
#include "app/PaneFunctionTree.h"
#include "common/TextHelpers.h"
#include "data/MatrixData.h"
#include "data/NewDataRegistry.h"
#include "data/PointData.h"
#include "platform/DialogService.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PointCount = 500;
constexpr int MatrixCount = 500;

void WaitForFirstPaint(QWidget& window, PaintWatch& watch)
{
    QElapsedTimer timer;
    timer.start();
    while (!watch.painted && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!watch.painted)
        std::abort();
}

// A program folder whose stores hold the workspace.
struct Workspace
{
    Workspace()
    {
        SetModuleDirectory(dir.path() + u'/');
        SetProfileFile(dir.filePath(QStringLiteral("profile.ini")));
        const QString data = dir.filePath(QStringLiteral("data")) + u'/';
        QDir().mkpath(data);
        RegisterDataTypes();
        INewDataCreate* pointCreator = FindNewDataType(NewDataKindPoint, 3)->GetCreator();
        INewDataHelper* points = pointCreator->GetNewDataHelper();
        std::vector<std::unique_ptr<INewData>> items;
        points->OpenDataFileForSave(data);
        for (int i = 0; i < PointCount; ++i) {
            auto item = std::make_unique<CNewDataPoint2d>();
            item->SetName(QStringLiteral("point %1").arg(i));
            item->SetValue(cv::Point2d(i * 0.5, -i));
            points->WriteNewDataRecord(pointCreator, item.get());
            items.push_back(std::move(item));
        }
        INewDataCreate* matrixCreator = FindNewDataType(NewDataKindMatrix, 1)->GetCreator();
        INewDataHelper* matrices = matrixCreator->GetNewDataHelper();
        matrices->OpenDataFileForSave(data);
        for (int i = 0; i < MatrixCount; ++i) {
            auto item = std::make_unique<CNewDataMatrixData>();
            item->SetName(QStringLiteral("matrix %1").arg(i));
            item->SetValue(cv::Mat(3, 3, CV_32F, cv::Scalar(i)));
            matrices->WriteNewDataRecord(matrixCreator, item.get());
            items.push_back(std::move(item));
        }
        if (points->CloseDataFile() != 0 || matrices->CloseDataFile() != 0)
            std::abort();
        ReleaseDataTypes();
    }
    ~Workspace()
    {
        SetProfileFile(QString());
        SetModuleDirectory(QString());
    }

    QTemporaryDir dir;
};

Workspace& TheWorkspace()
{
    static Workspace workspace;
    return workspace;
}

void BM_BareMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        PaintWatch watch;
        window->installEventFilter(&watch);
        BuildBareWindow(*window);
        window->show();
        WaitForFirstPaint(*window, watch);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_WorkbenchStartUp(benchmark::State& state)
{
    TheWorkspace();
    for (auto _ : state) {
        auto frame = std::make_unique<CMainFrame>();
        PaintWatch watch;
        frame->installEventFilter(&watch);
        if (frame->OnCreate() != 0)
            state.SkipWithError("the frame was not made");
        frame->resize(1280, 800);
        frame->show();
        WaitForFirstPaint(*frame, watch);
        state.PauseTiming();
        if (!frame->GetTreePane()->FindNewDataByName(QStringLiteral("matrix 499")))
            state.SkipWithError("the workspace did not load");
        frame->close();
        frame.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorkbenchStartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A child's end: "painted" once the window has been painted, then the
// process goes without tearing anything down.
[[noreturn]] void ReportFirstPaint(PaintWatch& watch)
{
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}

// Starts the program and waits for its "painted" line; the milliseconds taken.
double TimeToFirstPaint(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    while (!output.contains("painted") && process.waitForReadyRead(20000))
        output += process.readAllStandardOutput();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    process.waitForFinished(20000);
    if (!output.contains("painted"))
        std::abort();
    return elapsed;
}

// 0: the bare window in a program linking Qt Widgets only; 1: the bare
// window in this program, which loads the workbench's libraries (OpenCV and
// what its image and video modules pull in); 2: the workbench.
void BM_ProcessStartUp(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const QString self = QCoreApplication::applicationFilePath();
    const QString program = kind == 0 ? QStringLiteral(BARE_MAIN_WINDOW_PATH) : self;
    QStringList arguments;
    if (kind == 1)
        arguments = {QStringLiteral("--child-bare"), QString()};
    else if (kind == 2)
        arguments = {QStringLiteral("--child-workbench"), TheWorkspace().dir.path()};
    for (auto _ : state)
        state.SetIterationTime(TimeToFirstPaint(program, arguments) / 1000.0);
    state.SetLabel(kind == 0 ? "bare window, Qt only" : kind == 1 ? "bare window, same libraries" : "workbench");
}
BENCHMARK(BM_ProcessStartUp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

int RunBareChild(int argc, char** argv)
{
    QApplication application(argc, argv);
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    QMainWindow window;
    static PaintWatch watch;
    window.installEventFilter(&watch);
    BuildBareWindow(window);
    window.show();
    ReportFirstPaint(watch);
}

// The child: the application's own start-up in the prepared program folder,
// ending at the main frame's first paint.
int RunWorkbenchChild(int argc, char** argv, const QString& folder)
{
    QApplication application(argc, argv);
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    SetModuleDirectory(folder + u'/');
    SetProfileFile(folder + QStringLiteral("/profile.ini"));
    SetDefaultDialogService(nullptr);
    static PaintWatch watch;
    CPixmorantApp app;
    if (!app.InitInstance({QStringLiteral("imagiscopia")}))
        return 1;
    app.GetMainFrame()->installEventFilter(&watch);
    ReportFirstPaint(watch);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--child-workbench") {
        UseOffscreenPlatform();
        return RunWorkbenchChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && std::string(argv[1]) == "--child-bare") {
        UseOffscreenPlatform();
        return RunBareChild(argc, argv);
    }
    return RunBenchmarks<QApplication>(argc, argv);
}
