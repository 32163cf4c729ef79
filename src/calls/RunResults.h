#pragma once
// The results of a run, appended in the order of the function's result list.
// They become the run's only when the body succeeds: a body that fails (a
// negative result or an exception) hands back no results, and the items it
// made are deleted.

#include "common/VariantValue.h"
#include "calls/RunContext.h"

#include <QString>
#include <opencv2/core.hpp>

#include <functional>
#include <vector>

class INewData;

// The text of a run that ended because it was stopped.
extern const QString StoppedRunText;  // "The run was stopped before it finished."

class CRunResults
{
public:
    // `function` names the running function in the texts the results give.
    CRunResults(std::vector<CNamedValue>& results, CRunContext& context, const QString& function = QString());
    ~CRunResults();
    CRunResults(const CRunResults&) = delete;
    CRunResults& operator=(const CRunResults&) = delete;

    // Each appends one unnamed value and returns 0, so a body can end with
    // `return out.Matrix(dst);`. Item results are new items named `name`
    // (empty: the results form names them after the declaration).
    int Matrix(const cv::Mat& matrix, const QString& name = QString());  // matrix data item, sharing the data
    int Image(const cv::Mat& matrix, const QString& name = QString());   // image item, sharing the data
    // An image result that must hold pixels: some library calls return an
    // empty image quietly for an empty source, which would be a success
    // without a result. Empty, it fails the run with a text naming the function.
    int FilledImage(const cv::Mat& matrix);
    // An item of the class of `like` (image or matrix data), as a run that
    // keeps the kind of its source does.
    int MatrixLike(const INewData* like, const cv::Mat& matrix, const QString& name = QString());
    int Point(const cv::Point& point, const QString& name = QString());        // cv::Point2i item
    int Point2f(const cv::Point2f& point, const QString& name = QString());    // cv::Point2f item
    int Size(const cv::Size& size, const QString& name = QString());           // cv::Size2i item
    int Rect(const cv::Rect& rect, const QString& name = QString());           // cv::Rect2i item
    int RotatedRect(const cv::RotatedRect& rect, const QString& name = QString());
    int Scalar(const cv::Scalar& scalar, const QString& name = QString());     // double scalar item
    int Int(int value);
    int Float(float value);
    int Double(double value);
    // An empty value standing for a result the run does not give.
    int Empty();
    // A list result: each matrix becomes its own matrix item in the results form.
    int MatrixList(std::vector<cv::Mat> matrices);
    // An array item (kind 48) holding the matrices.
    int Array(std::vector<cv::Mat> matrices, const QString& name = QString());
    // Any item the body made; the results take it over.
    int Item(INewData* item);

    // A success with a warning: the text becomes the run's and the result 1.
    int Warning(const QString& text);
    // A failure with its text: -1, and no results.
    int Error(const QString& text);
    // A failure of the function's own check: its text after the function's
    // name, "name: text".
    int Refuse(const QString& text);
    // The end of a run that was stopped (CRunContext::GoOn gave false): -1
    // with StoppedRunText, and no results.
    int Stopped();

    // The body changed this input item in place (not an in/out copy): once the
    // run has ended it is marked modified and its listeners are told.
    void MarkChanged(INewData* item);
    // The body prepared a change of this input item (not an in/out copy) that
    // must wait until the run has succeeded, such as a model trained on a copy
    // of the item's: once the run has ended and its results are taken,
    // `change` is made on the UI thread, then the item is marked modified and
    // its listeners are told. A run that fails or is stopped never makes it.
    void ChangeAfterRun(INewData* item, std::function<void()> change);

    const QString& Function() const { return m_strFunction; }
    int Count() const { return static_cast<int>(m_pending.size()); }
    const std::vector<CNamedValue>& Pending() const { return m_pending; }

    // Moves the pending values to the run's results (the boundary does this
    // after a body that did not fail).
    void Commit();

private:
    std::vector<CNamedValue>& m_results;
    CRunContext& m_context;
    QString m_strFunction;
    std::vector<CNamedValue> m_pending;
    std::vector<std::pair<INewData*, std::function<void()>>> m_pendingChanges;
};
