#pragma once
// Shapes a function shows on the open document of an image while the function
// is the selected one, and the registrations through which the shapes and the
// function's control groups follow each other. The function's shapes lead the
// document's list, so that shape i is row i of the values they came from;
// shapes that were there before follow them and are left in place when the
// binding ends. A document closed while bound ends the binding at once.

#include <QMetaObject>
#include <QString>
#include <opencv2/core.hpp>

#include <functional>
#include <vector>

class IMatrixViewListener;
class INotifySourceMatrixView;
class IShapeChangedListener;
class IShapeSource;

class CImageShapeBinding
{
public:
    // Who hears whom while bound: the shape events of the document reach the
    // shape listeners (the document's own part is added), the grid events of
    // the grid source (if any) reach the grid listeners (likewise).
    struct SListeners
    {
        std::vector<IShapeChangedListener*> shapeListeners;
        INotifySourceMatrixView* gridSource = nullptr;
        std::vector<IMatrixViewListener*> gridListeners;
    };

    // `documentGone` runs when the bound document is deleted, after the
    // binding has let it go (the function detaches its image group there).
    explicit CImageShapeBinding(std::function<void()> documentGone);
    ~CImageShapeBinding();
    CImageShapeBinding(const CImageShapeBinding&) = delete;
    CImageShapeBinding& operator=(const CImageShapeBinding&) = delete;

    // Ends any binding, then shows one shape of `shapeType` per row of
    // `values` on the open document of the image item named `imageName`,
    // registers the listeners and brings the document's window forward.
    // The document's handle, or null (nothing done) when none is open.
    IShapeSource* Bind(const QString& imageName, int shapeType, const cv::Mat& values, const SListeners& listeners);
    // The same on an open document known by its handle (IImageShapeDocuments,
    // OpenImageShapeSource); null (nothing done) for a null handle.
    IShapeSource* BindDocument(IShapeSource* document, int shapeType, const cv::Mat& values,
                               const SListeners& listeners);
    // Drops the registrations, then deletes the shapes the binding put on
    // the document (only those). Nothing to do when unbound.
    void Unbind();

    IShapeSource* Document() const { return m_pDocument; }
    // The number of the binding's shapes at the head of the document's list.
    int ShapeCount() const { return m_nShapeCount; }

private:
    std::function<void()> m_documentGone;
    IShapeSource* m_pDocument = nullptr;
    INotifySourceMatrixView* m_pGridSource = nullptr;
    int m_nShapeCount = 0;
    QMetaObject::Connection m_documentDeleted;
};
