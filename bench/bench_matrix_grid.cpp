// Painting the matrix grid: a 4096 x 4096 double plane against a 16 x 16 one,
// at a fixed scroll place and after scrolling by a page. The grid paints only
// the cells in sight, so both sizes should cost the same.
#include "BenchMain.h"
#include "controls/ViewVarMatrix.h"

#include <QApplication>
#include <QImage>

namespace {

class GridFixture
{
public:
    explicit GridFixture(int size)
    {
        plane.m_nRows = size;
        plane.m_nCols = size;
        plane.m_nValueType = VARIANT_TYPE_DOUBLE;
        plane.Allocate();
        auto* values = reinterpret_cast<double*>(plane.m_pData);
        const qint64 count = static_cast<qint64>(size) * size;
        for (qint64 i = 0; i < count; ++i)
            values[i] = static_cast<double>(i % 100003) * 0.25 - 1000.0;
        grid.SetShowMode(0);
        grid.SetCellWidth(70);
        grid.SetCellHeight(20);
        grid.SetData(&plane);
        grid.SetDimensions(size, size, VARIANT_TYPE_DOUBLE);
        grid.resize(1024, 768);
        grid.show();
        QCoreApplication::processEvents();
        image = QImage(grid.size(), QImage::Format_ARGB32_Premultiplied);
    }
    void Paint() { grid.render(&image); }

    CMatrixBlob plane;
    CViewVarMatrix grid;
    QImage image;
};

void BM_PaintGrid(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    GridFixture fixture(size);
    fixture.grid.ScrollTo(70LL * (size / 2), 20LL * (size / 2));
    for (auto _ : state)
        fixture.Paint();
}
BENCHMARK(BM_PaintGrid)->Arg(16)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_PageDownThenPaint(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    GridFixture fixture(size);
    for (auto _ : state) {
        const int before = fixture.grid.GetFirstVisibleRow();
        fixture.grid.OnVScroll(SB_PAGEDOWN);
        if (fixture.grid.GetFirstVisibleRow() == before)
            fixture.grid.ScrollTo(0, 0);  // at the end: start again from the top
        fixture.Paint();
    }
}
BENCHMARK(BM_PageDownThenPaint)->Arg(16)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
