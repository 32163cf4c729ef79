#pragma once
// A function's request to keep a list of matrices as a new group of matrix
// items in the workspace (the array-splitting helper makes one). It travels to
// the main frame as WM_ADD_RESULT_GROUP, posted, so it is handled on the
// user-interface thread even when the function runs on a worker.

#include <QObject>
#include <QString>
#include <opencv2/core.hpp>
#include <vector>

struct SMatrixArrayRequest
{
    QString groupName;
    std::vector<cv::Mat> matrices;
};

// The object (the main frame) that receives the requests; null detaches it.
void SetMatrixArrayReceiver(QObject* receiver);
QObject* GetMatrixArrayReceiver();

// Posts the request from any thread: lParam is a new SMatrixArrayRequest the
// receiver takes. False (nothing posted, nothing kept) without a receiver.
bool PostMatrixArrayRequest(SMatrixArrayRequest request);
