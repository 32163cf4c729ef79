#pragma once
// What every benchmark program does around its benchmarks: the Qt
// application object (widgets on the offscreen platform unless another is
// chosen, their 8-point dialog font), then Google Benchmark's run.

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// Widgets are drawn offscreen unless QT_QPA_PLATFORM names a platform; the
// offscreen platform's warning about size hints of shown docks is dropped.
inline void UseOffscreenPlatform()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
        if (type == QtFatalMsg)
            std::abort();
    });
}

// Runs the benchmarks of the program under an application of type App
// (QCoreApplication, or QApplication for widgets).
template <class App>
int RunBenchmarks(int argc, char** argv)
{
    if constexpr (std::is_same_v<App, QApplication>)
        UseOffscreenPlatform();
    App app(argc, argv);
    if constexpr (std::is_same_v<App, QApplication>) {
        QFont font = QApplication::font();
        font.setPointSize(8);
        QApplication::setFont(font);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
