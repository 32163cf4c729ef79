#include "common/StringSplitter.h"
#include "common/TextHelpers.h"
#include "data/NewDataRegistry.h"
#include "data/SharedNames.h"
#include "data/WorkspaceHost.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <climits>

namespace {

// The reader takes the file in pieces of this many bytes.
constexpr qint64 ReadPieceBytes = 512;
// Longest record the reader accepts, in characters: far above anything the
// writer makes (an item text is at most NewDataTextLimit characters), so only
// a damaged file reaches it.
constexpr qsizetype RecordCharacterLimit = 1 << 20;

QString SaveFailedText(const QString& path)
{
    return QStringLiteral("Save data file:\n\t%1 \tfailed!").arg(path);
}

QString LoadFailedText(const QString& path)
{
    return QStringLiteral("Load data file:\n\t%1 \tfailed!").arg(path);
}

QString DamagedFileText(const QString& path, int count)
{
    return QStringLiteral("Data file:\n\t%1\nis damaged: %2 record(s) could not be read.").arg(path).arg(count);
}

QByteArray ToUtf16Le(const QString& text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.constData(), text.size(), bytes.data());
    return bytes;
}

QString FromUtf16Le(const char* data, qsizetype bytes)
{
    QString text(bytes / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(data, text.size(), text.data());
    return text;
}

bool IsRecordEnd(const char* p)
{
    return p[0] == '\r' && p[1] == 0 && p[2] == '\n' && p[3] == 0;
}

} // namespace

INewDataHelper::INewDataHelper() = default;

INewDataHelper::~INewDataHelper() = default;

QString INewDataHelper::MakeUniqueName(QString& name, const QString& prefix)
{
    // The counter only grows; it stops at INT_MAX instead of wrapping into
    // names already proposed.
    do {
        name = prefix + u'_' + QString::number(m_nNameCounter);
        if (m_nNameCounter == INT_MAX)
            break;
        ++m_nNameCounter;
    } while (!WorkspaceIsNewDataNameFree(name));
    return name;
}

int INewDataHelper::OpenDataFile(const QString& path)
{
    // A save left open is dropped: its items stay dirty.
    m_pFile.reset();
    m_written.clear();
    m_pendingFiles.clear();
    m_strSavePath = path;
    m_bSaving = true;
    m_bSaveFailed = false;
    m_pFile = std::make_unique<CAtomicFileWriter>();
    QString error;
    if (!m_pFile->open(path, &error)) {
        FailSave("INewDataHelper::OpenDataFileForSave", error);
        return -1;
    }
    return 0;
}

void INewDataHelper::FailSave(const char* source, const QString& reason)
{
    if (m_bSaveFailed)
        return;
    m_bSaveFailed = true;
    if (m_pFile)
        m_pFile->discard();
    SendRunningInfo(RUNNING_INFO_ERROR, QString::fromLatin1(source), SaveFailedText(m_strSavePath) + u'\n' + reason);
    ShowMessageBox(SaveFailedText(m_strSavePath), MB_ICONWARNING);
}

int INewDataHelper::WriteRecordText(const QString& record)
{
    if (!m_bSaving || m_bSaveFailed)
        return -1;
    const QByteArray bytes = ToUtf16Le(record);
    if (!m_pFile->write(bytes.constData(), bytes.size())) {
        FailSave("INewDataHelper::WriteNewDataRecord", m_pFile->errorString());
        return -1;
    }
    return 0;
}

namespace {
// The failure reported by the record text being built on this thread, if any.
thread_local QString* t_recordFailure = nullptr;
// Where the record being built defers its value files.
thread_local std::vector<std::unique_ptr<CAtomicFileWriter>>* t_pendingFiles = nullptr;
}  // namespace

bool DeferNewDataFileCommit(std::unique_ptr<CAtomicFileWriter>& writer)
{
    if (!t_pendingFiles || !writer)
        return false;
    t_pendingFiles->push_back(std::move(writer));
    return true;
}

void FailNewDataRecord(const QString& reason)
{
    if (t_recordFailure && t_recordFailure->isEmpty())
        *t_recordFailure = reason.isEmpty() ? QStringLiteral("The data could not be stored.") : reason;
}

int INewDataHelper::WriteNewDataRecord(INewDataCreate* creator, INewData* item)
{
    if (!m_bSaving || m_bSaveFailed || !item)
        return -1;
    const int index = GetNewDataCreatorIndex(this, creator);
    QString text;
    QString failure;
    t_recordFailure = &failure;
    t_pendingFiles = &m_pendingFiles;
    item->GetNewDataText(text, NewDataTextRecord);
    t_recordFailure = nullptr;
    t_pendingFiles = nullptr;
    if (!failure.isEmpty()) {
        FailSave("INewDataHelper::WriteNewDataRecord", failure);
        return -1;
    }
    // What the reader could not give back as written is refused here, before
    // the old file is replaced.
    if (index < 0) {
        FailSave("INewDataHelper::WriteNewDataRecord", QStringLiteral("The data %1 has no creator in this family.").arg(item->GetName()));
        return -1;
    }
    if (!IsValidNewDataName(item->GetName())) {
        FailSave("INewDataHelper::WriteNewDataRecord",
                 NewDataNameInvalidText + QStringLiteral(": \"%1\"").arg(item->GetName()));
        return -1;
    }
    if (text.size() >= NewDataTextLimit) {
        // Item texts are cut at that length: the record may have lost its end.
        FailSave("INewDataHelper::WriteNewDataRecord",
                 QStringLiteral("The record of the data %1 is too long to be stored.").arg(item->GetName().left(64)));
        return -1;
    }
    if (text.contains(u'\r') || text.contains(u'\n')) {
        FailSave("INewDataHelper::WriteNewDataRecord", QStringLiteral("The record of the data %1 holds a line end.").arg(item->GetName()));
        return -1;
    }
    if (WriteRecordText(QString::number(index) + DataFieldSeparator + text + DataRecordEnd) < 0)
        return -1;
    m_written.push_back(item);
    return 0;
}

int INewDataHelper::WriteGroupRecord(const QString& groupName, int memberCount)
{
    if (!m_bSaving || m_bSaveFailed)
        return -1;
    if (!IsValidNewDataName(groupName)) {
        FailSave("INewDataHelper::WriteGroupRecord", NewDataNameInvalidText + QStringLiteral(": \"%1\"").arg(groupName));
        return -1;
    }
    return WriteRecordText(QString::number(NewDataGroupMarker) + DataFieldSeparator + groupName +
                           DataFieldSeparator + QString::number(memberCount) + DataRecordEnd);
}

int INewDataHelper::CloseDataFile()
{
    if (!m_bSaving)
        return 0;
    int result = -1;
    if (!m_bSaveFailed) {
        QString error;
        if (m_pFile->commit(&error)) {
            // The index names these files now. Every one is committed even
            // after a failure, so as few as possible stay behind the index.
            QString valueError;
            for (const std::unique_ptr<CAtomicFileWriter>& file : m_pendingFiles) {
                QString reason;
                if (!file->commit(&reason) && valueError.isEmpty())
                    valueError = reason;
            }
            if (valueError.isEmpty()) {
                for (INewData* item : m_written)
                    item->SetDirtyFlag(0);
                result = 0;
            } else {
                FailSave("INewDataHelper::CloseDataFile", valueError);
            }
        } else {
            FailSave("INewDataHelper::CloseDataFile", error);
        }
    }
    m_pFile.reset();
    m_pendingFiles.clear();  // discards what was not committed
    m_written.clear();
    m_bSaving = false;
    m_bSaveFailed = false;
    return result;
}

void INewDataHelper::NoteDamagedRecord(const QString& reason)
{
    if (m_nDamagedRecords++ == 0)
        m_strFirstDamage = reason;
}

int INewDataHelper::ReadDataFile(const QString& path)
{
    m_nDamagedRecords = 0;
    m_strFirstDamage.clear();

    QFile file(path);
    // A missing index file is created empty, as an empty family.
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        if (created.open(QIODevice::WriteOnly))
            created.close();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("INewDataHelper::ReadDataFile"),
                        LoadFailedText(path) + u'\n' + file.errorString());
        ShowMessageBox(LoadFailedText(path), MB_ICONWARNING);
        return -1;
    }

    // `pending` holds the unfinished record; `scanned` bytes of it are known to
    // hold no record end. Scanning goes by whole characters from the record
    // start and re-checks the last character of a piece, so a "\r\n" split
    // between two pieces is found.
    QByteArray pending;
    qsizetype scanned = 0;
    bool skipping = false;  // inside an over-long record
    bool readFailed = false;
    bool atStart = true;
    const auto takeRecord = [this](const char* data, qsizetype bytes) {
        QString record = FromUtf16Le(data, bytes);
        // Text after a NUL character is padding of a damaged file, not data.
        if (const qsizetype nul = record.indexOf(QChar(0)); nul >= 0)
            record.truncate(nul);
        if (!record.isEmpty())
            ParseDataRecord(record);
    };

    for (;;) {
        char piece[ReadPieceBytes];
        const qint64 got = file.read(piece, ReadPieceBytes);
        if (got < 0) {
            readFailed = true;
            break;
        }
        if (got == 0)
            break;
        pending.append(piece, got);
        if (atStart && pending.size() >= 2) {
            // The writer puts no byte-order mark, but a file edited elsewhere may carry one.
            if (uchar(pending[0]) == 0xFF && uchar(pending[1]) == 0xFE)
                pending.remove(0, 2);
            atStart = false;
        }

        qsizetype start = 0;
        qsizetype pos = scanned;
        while (pos + 4 <= pending.size()) {
            if (IsRecordEnd(pending.constData() + pos)) {
                if (skipping)
                    skipping = false;
                else
                    takeRecord(pending.constData() + start, pos - start);
                start = pos + 4;
                pos = start;
            } else {
                pos += 2;
            }
        }
        if (!skipping && pos - start > RecordCharacterLimit * 2) {
            NoteDamagedRecord(QStringLiteral("a record longer than %1 characters").arg(RecordCharacterLimit));
            skipping = true;
        }
        if (skipping)
            start = pos;  // drop what was scanned of the over-long record
        pending.remove(0, start);
        scanned = pos - start;
    }

    if (!readFailed && !skipping && !pending.isEmpty()) {
        // The last record may lack its "\r\n"; an odd byte is half a character
        // of a cut file, so that record is not trusted.
        if (pending.size() % 2 != 0)
            NoteDamagedRecord(QStringLiteral("the file ends inside a character"));
        else
            takeRecord(pending.constData(), pending.size());
    }

    if (readFailed) {
        SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("INewDataHelper::ReadDataFile"),
                        LoadFailedText(path) + u'\n' + file.errorString());
        ShowMessageBox(LoadFailedText(path), MB_ICONWARNING);
        return -1;
    }
    if (m_nDamagedRecords > 0) {
        const QString text = DamagedFileText(path, m_nDamagedRecords);
        SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("INewDataHelper::ReadDataFile"),
                        text + QStringLiteral("\nFirst: ") + m_strFirstDamage);
        ShowMessageBox(text, MB_ICONWARNING);
    }
    return 0;
}

int INewDataHelper::ParseDataRecord(const QString& record)
{
    CStringSplitter splitter;
    splitter.m_strSeparators = DataFieldSeparator;
    splitter.m_strSource = record;
    splitter.Split();
    const QStringList& fields = splitter.m_tokens;
    if (fields.size() <= 2) {
        // A line of blanks is as empty as an empty line.
        if (!record.trimmed().isEmpty())
            NoteDamagedRecord(QStringLiteral("a record with %1 field(s): \"%2\"").arg(fields.size()).arg(record));
        return 0;
    }
    const int index = TextToInt(fields[0]);
    if (index == NewDataGroupMarker) {
        const int count = TextToInt(fields[2]);
        if (!IsValidNewDataName(fields[1]) || count < 0) {
            NoteDamagedRecord(QStringLiteral("a bad group record: \"%1\"").arg(record));
            return 0;
        }
        WorkspaceAddNewDataGroup(this, fields[1], count);
        return 0;
    }
    INewDataCreate* creator = GetNewDataCreatorByIndex(this, index);
    if (!creator)
        NoteDamagedRecord(QStringLiteral("no creator %1 in this family: \"%2\"").arg(fields[0], record));
    else if (!IsValidNewDataName(fields[1]))
        NoteDamagedRecord(NewDataNameInvalidText + QStringLiteral(": \"%1\"").arg(record));
    else
        creator->RestoreNewData(fields);
    if (m_nNameCounter < INT_MAX)
        ++m_nNameCounter;
    return 0;
}
