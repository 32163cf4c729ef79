#include "data/NewData.h"

#include "common/TextHelpers.h"

#include <algorithm>
#include <cstdarg>

QString CutNewDataText(QString text)
{
    if (text.size() > NewDataTextLimit)
        text.truncate(NewDataTextLimit);
    return text;
}

QString FormatNewDataText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The program's one C-locale printf: Qt's own rounds exact ties and -0.0 otherwise.
    QString text = FormatCTextV(format, args);
    va_end(args);
    return CutNewDataText(std::move(text));
}

INewData::INewData(int kind, int subKind) : m_kind(kind), m_subKind(subKind) {}

INewData::~INewData() = default;

int INewData::NotifyChanged(int code)
{
    if (code == NewDataEventChanged)
        m_dirty = 1;
    // Listeners may add or remove entries (themselves or others) while they are
    // told, so walk a copy taken now. Nothing of this item is touched after the
    // walk, in case a listener destroyed it.
    const std::vector<INewDataChangeListener*> listeners = m_listeners;
    for (INewDataChangeListener* listener : listeners)
        listener->OnNewDataChanged(code, this);
    return static_cast<int>(listeners.size());
}

int INewData::QueryListeners(int code)
{
    const std::vector<INewDataChangeListener*> listeners = m_listeners;
    for (INewDataChangeListener* listener : listeners) {
        if (const int answer = listener->OnNewDataQuery(code, this))
            return answer;
    }
    return 0;
}

void INewData::AddChangeListener(INewDataChangeListener* listener)
{
    m_listeners.push_back(listener);
}

void INewData::RemoveChangeListener(INewDataChangeListener* listener)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

void INewData::CopyNewDataIdentityTo(INewData* clone) const
{
    clone->m_name = m_name;
    clone->m_kind = m_kind;
    clone->m_subKind = m_subKind;
}

// INewDataMatrix::GetNewDataText is defined with the matrix family (MatrixData.cpp).

void INewDataMatrix::CopyNewDataTo(INewData* target) const
{
    auto* item = dynamic_cast<COpenCVData<cv::Mat, 21, 0>*>(target);
    if (!item || item == this)
        return;
    // Release first so the target gets a buffer of its own even when it
    // shared this one.
    item->GetValue().release();
    m_value.copyTo(item->GetValue());
}

CNewDataMatrixData::CNewDataMatrixData()
{
    SetSubKind(1);
}

INewData* CNewDataMatrixData::CloneNewData() const
{
    auto* clone = new CNewDataMatrixData();
    CopyNewDataIdentityTo(clone);
    CopyNewDataTo(clone);
    return clone;
}

CNewDataMatrixImage::CNewDataMatrixImage()
{
    SetSubKind(2);
}

INewData* CNewDataMatrixImage::CloneNewData() const
{
    auto* clone = new CNewDataMatrixImage();
    CopyNewDataIdentityTo(clone);
    CopyNewDataTo(clone);
    return clone;
}

CNewDataVideo::~CNewDataVideo()
{
    // Copies share the backend: this releases only this item's hold on it.
    const std::lock_guard<std::mutex> hold(VideoCaptureLock());
    if (m_value.isOpened())
        m_value.release();
}

QString CNewDataVideo::GetNewDataText(QString& out, int type) const
{
    out = FormatNewDataText("video(%s)", qUtf8Printable(GetName()));
    return out;
}

std::mutex& VideoCaptureLock()
{
    // Never destroyed: an item released during static destruction still locks it.
    static std::mutex* const lock = new std::mutex;
    return *lock;
}
