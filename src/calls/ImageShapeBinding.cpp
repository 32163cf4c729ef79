/*
 * Places a function's shapes on one open image document and keeps the registrations that tie them
 * to listeners. Bind looks the document up by image name through the installed document host and
 * hands it to BindDocument. BindDocument ends any earlier binding, registers the grid source and
 * listeners, appends one shape per matrix row and rotates the new shapes to the head of the list.
 * Unbind undoes the registrations and deletes the m_nShapeCount shapes at the head. A Qt destroyed
 * connection clears the state if the document goes away first. The host and registry are looked up
 * again at each call, so either may be absent.
 */
#include "calls/ImageShapeBinding.h"

#include "calls/ImageShapeDocuments.h"
#include "calls/NotifyListeners.h"
#include "calls/ShapeSource.h"

#include <QObject>

#include <algorithm>
#include <utility>

CImageShapeBinding::CImageShapeBinding(std::function<void()> documentGone) : m_documentGone(std::move(documentGone))
{
}

CImageShapeBinding::~CImageShapeBinding()
{
    // The lambda captures this, so the connection is cut here to keep it from running after the
    // binding is destroyed.
    QObject::disconnect(m_documentDeleted);
}

IShapeSource* CImageShapeBinding::Bind(const QString& imageName, int shapeType, const cv::Mat& values,
                                       const SListeners& listeners)
{
    Unbind();
    IImageShapeDocuments* documents = GetImageShapeDocuments();
    return BindDocument(documents ? documents->FindImageShapeSource(imageName) : nullptr, shapeType, values,
                        listeners);
}

IShapeSource* CImageShapeBinding::BindDocument(IShapeSource* document, int shapeType, const cv::Mat& values,
                                               const SListeners& listeners)
{
    // Unbinding first means that a call answering null still leaves nothing bound.
    Unbind();
    IImageShapeDocuments* documents = GetImageShapeDocuments();
    INotifyRegistry* registry = GetNotifyRegistry();
    if (!document || !documents || !registry)
        return nullptr;
    // The grid source is registered before any grid listener is paired with it, and it is
    // remembered so that Unbind can remove it.
    if (listeners.gridSource) {
        registry->AddMatrixViewSource(listeners.gridSource);
        m_pGridSource = listeners.gridSource;
    }
    registry->AddShapeChangedSource(document);
    if (listeners.gridSource) {
        if (IMatrixViewListener* own = documents->GetMatrixViewListener(document))
            registry->AddMatrixViewListener(listeners.gridSource, own);
        for (IMatrixViewListener* listener : listeners.gridListeners)
            registry->AddMatrixViewListener(listeners.gridSource, listener);
    }
    for (IShapeChangedListener* listener : listeners.shapeListeners)
        registry->AddShapeChangedListener(document, listener);
    if (IShapeChangedListener* own = documents->GetShapeChangedListener(document))
        registry->AddShapeChangedListener(document, own);

    // Example: with 3 shapes already there and 5 rows in values, before is 3, the list grows to 8,
    // and m_nShapeCount becomes 5; the rotate then moves indices 3 to 7 to 0 to 4.
    const int before = static_cast<int>(document->GetShapes().size());
    documents->SetDocumentShapes(document, shapeType, values, values.rows);
    std::vector<IShape*>& shapes = document->GetShapes();
    m_nShapeCount = static_cast<int>(shapes.size()) - before;
    // Appended after shapes that were there: moved to the head, so that the
    // grid's row i and the document's shape i are one.
    std::rotate(shapes.begin(), shapes.begin() + before, shapes.end());
    m_pDocument = document;
    // Only a document that is a QObject gets the deletion hook; for any other handle, the state is
    // cleared only by Unbind.
    if (auto* object = dynamic_cast<QObject*>(document)) {
        m_documentDeleted = QObject::connect(object, &QObject::destroyed, [this] {
            // The document left the registry by itself and took its shapes.
            QObject::disconnect(m_documentDeleted);
            m_pDocument = nullptr;
            m_nShapeCount = 0;
            if (INotifyRegistry* now = GetNotifyRegistry(); now && m_pGridSource)
                now->RemoveMatrixViewSource(m_pGridSource);
            m_pGridSource = nullptr;
            if (m_documentGone)
                m_documentGone();
        });
    }
    documents->ActivateDocumentView(document);
    return document;
}

void CImageShapeBinding::Unbind()
{
    QObject::disconnect(m_documentDeleted);
    INotifyRegistry* registry = GetNotifyRegistry();
    if (registry && m_pGridSource)
        registry->RemoveMatrixViewSource(m_pGridSource);
    m_pGridSource = nullptr;
    // std::exchange empties the state before the calls below, so a second Unbind returns at once.
    IShapeSource* document = std::exchange(m_pDocument, nullptr);
    const int count = std::exchange(m_nShapeCount, 0);
    if (!document)
        return;
    if (registry)
        registry->RemoveShapeChangedSource(document);
    // After the rotate in BindDocument, the binding's shapes are indices 0 to count-1, so removing
    // from index 0 leaves the earlier shapes.
    if (IImageShapeDocuments* documents = GetImageShapeDocuments())
        documents->RemoveDocumentShapes(document, 0, count);
}
