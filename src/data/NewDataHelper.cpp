#include "common/TextHelpers.h"
#include "data/NewDataRegistry.h"
#include "data/SharedNames.h"
#include "data/StoreLoadBudget.h"
#include "data/WorkspaceHost.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QtEndian>
#include <climits>

namespace {

// The reader takes the file in pieces of this many bytes.
constexpr qint64 ReadPieceBytes = 512;
constexpr qsizetype RecordCharacterLimit = NewDataRecordCharacterLimit;

QString SaveFailedText(const QString& path)
{
    return QStringLiteral("Save data file:\n\t%1 \tfailed!").arg(path);
}

QString LoadFailedText(const QString& path)
{
    return QStringLiteral("Load data file:\n\t%1 \tfailed!").arg(path);
}

QString NotSavedText(const QString& path, const QStringList& skipped)
{
    return QStringLiteral("Save data file:\n\t%1\nThe rest was saved; these were not and stay modified:\n\t%2")
        .arg(path, skipped.join(QStringLiteral("\n\t")));
}

// Kept odd names listed in the report at most.
constexpr qsizetype OddNamesListed = 20;

QString RenamedText(const QString& path, const QStringList& renamed)
{
    return QStringLiteral("Data file:\n\t%1\nholds names given twice; renamed:\n\t%2")
        .arg(path, renamed.join(QStringLiteral("\n\t")));
}

QString OddNamesText(const QString& path, const QStringList& names)
{
    return QStringLiteral("Data file:\n\t%1\nholds names a new item could not have; kept as they are:\n\t%2")
        .arg(path, names.join(QStringLiteral("\n\t")));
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
    m_keptDirty.clear();
    m_records.clear();
    m_groupFrames.clear();
    m_skipped.clear();
    m_valueFiles.clear();
    m_keptValueFiles.clear();
    m_writtenValueFiles.clear();
    m_freshFiles.clear();
    m_committedActions.clear();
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
    // No committed index names what this save wrote.
    m_freshFiles.clear();  // unfinished ones remove themselves
    RemoveValueFiles(m_writtenValueFiles);
    m_writtenValueFiles.clear();
    m_committedActions.clear();
    SendRunningInfo(RUNNING_INFO_ERROR, QString::fromLatin1(source), SaveFailedText(m_strSavePath) + u'\n' + reason);
    ShowMessageBox(SaveFailedText(m_strSavePath), MB_ICONWARNING);
}

void INewDataHelper::SkipRecord(const QString& what, const QString& reason)
{
    m_skipped << QStringLiteral("%1: %2").arg(what, reason);
}

void INewDataHelper::BeginMember(bool written)
{
    // A member counts for the nearest group whose record was written; the
    // members of a group that could not be written stand where it stood.
    if (written) {
        for (auto frame = m_groupFrames.rbegin(); frame != m_groupFrames.rend(); ++frame) {
            if (frame->record >= 0) {
                ++m_records[frame->record].memberCount;
                break;
            }
        }
    }
    if (!m_groupFrames.empty())
        --m_groupFrames.back().remaining;
}

void INewDataHelper::EndMember()
{
    while (!m_groupFrames.empty() && m_groupFrames.back().remaining <= 0)
        m_groupFrames.pop_back();
}

namespace {
// The save whose record is being built on this thread, and the record's own failure.
thread_local INewDataHelper* t_saving = nullptr;
thread_local QString* t_recordFailure = nullptr;
thread_local QString* t_saveFailure = nullptr;
thread_local bool* t_recordKeepsDirty = nullptr;
// The family whose index is being read on this thread: the files its records
// name, and their file names.
thread_local QSet<QString>* t_readValueFiles = nullptr;
thread_local QSet<QString>* t_recordedFileNames = nullptr;
// The value files the record being built claimed.
thread_local QStringList* t_recordClaims = nullptr;

void ClaimForRecord(QSet<QString>& claimed, const QString& path)
{
    claimed.insert(path);
    if (t_recordClaims)
        *t_recordClaims << path;
}
}  // namespace

void FailNewDataRecord(const QString& reason)
{
    if (t_recordFailure && t_recordFailure->isEmpty())
        *t_recordFailure = reason.isEmpty() ? QStringLiteral("The data could not be stored.") : reason;
}

void FailNewDataSave(const QString& reason)
{
    if (t_saveFailure && t_saveFailure->isEmpty())
        *t_saveFailure = reason.isEmpty() ? QStringLiteral("A value file could not be written.") : reason;
}

void KeepNewDataRecordDirty()
{
    if (t_recordKeepsDirty)
        *t_recordKeepsDirty = true;
}

bool MakeNewDataValueFilePath(const QString& name, QString& path)
{
    INewDataHelper* helper = t_saving;
    if (!helper || helper->GetValueFileFolder().isEmpty() || !CanNameValueFile(name))
        return false;
    const QString stem = helper->GetValueFileFolder() + GetValueFileStem(name) + u'.';
    const QString extension = helper->GetValueFileExtension();
    // Numbers are taken while the file exists, is named by the committed index
    // or claimed by this save: nothing the last save left is ever overwritten.
    do {
        if (helper->m_nValueFileCounter == INT_MAX)
            helper->m_nValueFileCounter = 0;
        path = stem + QString::number(++helper->m_nValueFileCounter) + extension;
    } while (QFileInfo::exists(path) || helper->m_committedValueFiles.contains(path) ||
             helper->m_valueFiles.contains(path) || helper->m_keptValueFiles.contains(path));
    ClaimForRecord(helper->m_valueFiles, path);
    return true;
}

bool IsBuildingNewDataRecord()
{
    return t_saving != nullptr;
}

CFreshFileWriter* OpenNewDataValueFile(const QString& path, QString* error)
{
    if (!t_saving) {
        if (error)
            *error = QStringLiteral("No save is in progress.");
        return nullptr;
    }
    auto writer = std::make_unique<CFreshFileWriter>();
    if (!writer->open(path, error))
        return nullptr;
    t_saving->m_writtenValueFiles << path;
    t_saving->m_freshFiles.push_back(std::move(writer));
    return t_saving->m_freshFiles.back().get();
}

bool ClaimNewDataValueFile(const QString& path)
{
    if (!t_saving)
        return true;
    if (t_saving->m_valueFiles.contains(path))
        return false;
    ClaimForRecord(t_saving->m_valueFiles, path);
    return true;
}

void KeepNewDataValueFile(const QString& path)
{
    if (t_saving && !path.isEmpty())
        t_saving->m_keptValueFiles.insert(path);
}

bool IsNewDataStoreValueFile(const QString& path)
{
    if (!t_saving || t_saving->GetValueFileFolder().isEmpty())
        return true;
    const QString folder = QDir::cleanPath(QFileInfo(t_saving->GetValueFileFolder()).absoluteFilePath());
    return QDir::cleanPath(QFileInfo(path).absolutePath()) == folder;
}

void OnNewDataValueFileCommitted(std::function<void()> committed)
{
    if (t_saving && committed)
        t_saving->m_committedActions.push_back(std::move(committed));
}

void NoteNewDataValueFileRead(const QString& path)
{
    if (t_readValueFiles && !path.isEmpty())
        t_readValueFiles->insert(path);
    NoteNewDataRecordedFile(path);
}

void NoteNewDataRecordedFile(const QString& recordedPath)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QString fileName = recordedPath.section(separators, -1);
    if (t_recordedFileNames && !fileName.isEmpty())
        t_recordedFileNames->insert(fileName);
}

int INewDataHelper::WriteNewDataRecord(INewDataCreate* creator, INewData* item)
{
    if (!m_bSaving || m_bSaveFailed || !item)
        return -1;
    const int index = GetNewDataCreatorIndex(this, creator);
    // What the reader could not give back as written is not written. The
    // creator and the name are judged first, so that no value file is ever
    // written for such a record.
    QString problem;
    if (index < 0)
        problem = QStringLiteral("it has no creator in this family.");
    else if (!CanRecordNewDataName(item->GetName()))
        problem = QStringLiteral("its name cannot be stored (a blank at an end, a tab or a line end).");
    QString text;
    if (problem.isEmpty()) {
        const size_t actionsBefore = m_committedActions.size();
        const qsizetype writtenBefore = m_writtenValueFiles.size();
        QString failure;
        QString saveFailure;
        QStringList claims;
        bool keepsDirty = false;
        t_saving = this;
        t_recordFailure = &failure;
        t_saveFailure = &saveFailure;
        t_recordClaims = &claims;
        t_recordKeepsDirty = &keepsDirty;
        item->GetNewDataText(text, NewDataTextRecord);
        t_saving = nullptr;
        t_recordFailure = nullptr;
        t_saveFailure = nullptr;
        t_recordClaims = nullptr;
        t_recordKeepsDirty = nullptr;
        if (keepsDirty)
            m_keptDirty.push_back(item);
        if (!saveFailure.isEmpty()) {
            FailSave("INewDataHelper::WriteNewDataRecord", saveFailure);
            return -1;
        }
        if (!failure.isEmpty())
            problem = failure;
        else if (text.size() >= NewDataTextLimit)  // item texts are cut at that length
            problem = QStringLiteral("its record is too long to be stored.");
        else if (text.contains(u'\r') || text.contains(u'\n'))
            problem = QStringLiteral("its record holds a line end.");
        // A record left out claims no file, and what it wrote goes.
        if (!problem.isEmpty()) {
            m_committedActions.resize(actionsBefore);
            for (const QString& path : std::as_const(claims))
                m_valueFiles.remove(path);
            const QStringList written = m_writtenValueFiles.mid(writtenBefore);
            std::erase_if(m_freshFiles, [&written](const auto& file) { return written.contains(file->path()); });
            RemoveValueFiles(written);
            m_writtenValueFiles.resize(writtenBefore);
        }
    }
    if (!problem.isEmpty()) {
        // Unsaved: marked so, whatever it was before.
        item->SetDirtyFlag(1);
        SkipRecord(QStringLiteral("the data \"%1\"").arg(item->GetName()), problem);
        BeginMember(false);
        EndMember();
        return -1;
    }
    BeginMember(true);
    m_records.push_back({QString::number(index) + DataFieldSeparator + text + DataRecordEnd, false, 0});
    EndMember();
    m_written.push_back(item);
    return 0;
}

int INewDataHelper::WriteGroupRecord(const QString& groupName, int memberCount)
{
    if (!m_bSaving || m_bSaveFailed)
        return -1;
    const bool written = CanRecordNewDataName(groupName);
    BeginMember(written);
    if (written)
        m_records.push_back({groupName, true, 0});
    else
        SkipRecord(QStringLiteral("the group \"%1\"").arg(groupName),
                   QStringLiteral("its name cannot be stored; its members are saved without it."));
    if (memberCount > 0)
        m_groupFrames.push_back({written ? static_cast<int>(m_records.size()) - 1 : -1, memberCount});
    EndMember();
    return written ? 0 : -1;
}

int INewDataHelper::CloseDataFile()
{
    if (!m_bSaving)
        return 0;
    int result = -1;
    if (!m_bSaveFailed) {
        QString text;
        for (const SRecord& record : m_records) {
            if (record.group)
                text += QString::number(NewDataGroupMarker) + DataFieldSeparator + record.text + DataFieldSeparator +
                        QString::number(record.memberCount) + DataRecordEnd;
            else
                text += record.text;
        }
        // The save's value files are on the disk before the index names them.
        QString failure;
        for (const std::unique_ptr<CFreshFileWriter>& file : m_freshFiles) {
            if (!file->finish(&failure))
                break;
        }
        const QByteArray bytes = ToUtf16Le(text);
        if (!failure.isEmpty())
            FailSave("INewDataHelper::CloseDataFile", failure);
        else if (!m_pFile->write(bytes.constData(), bytes.size()))
            FailSave("INewDataHelper::CloseDataFile", m_pFile->errorString());
        else if (!m_pFile->commit(&failure))
            FailSave("INewDataHelper::CloseDataFile", failure);
        m_freshFiles.clear();
        if (!m_bSaveFailed) {
            // The index names these files now; what it no longer names goes.
            for (const std::function<void()>& committed : m_committedActions)
                committed();
            QStringList superseded;
            for (const QString& path : std::as_const(m_committedValueFiles)) {
                if (!m_valueFiles.contains(path) && !m_keptValueFiles.contains(path))
                    superseded << path;
            }
            m_committedValueFiles = m_valueFiles + m_keptValueFiles;
            // In the background: freeing their space is nobody's wait.
            QStringList ours;
            for (const QString& path : std::as_const(superseded))
                if (IsInValueFileFolder(path))
                    ours << path;
            RemoveFilesLater(ours);
            for (INewData* item : m_written)
                item->SetDirtyFlag(0);
            for (INewData* item : m_keptDirty)
                item->SetDirtyFlag(1);
            result = m_skipped.isEmpty() && m_keptDirty.empty() ? 0 : -1;
        }
    }
    if (!m_skipped.isEmpty() && !m_bSaveFailed) {
        // The sound records are saved; the others stay modified, named here.
        const QString text = NotSavedText(m_strSavePath, m_skipped);
        SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("INewDataHelper::CloseDataFile"), text);
        ShowMessageBox(text, MB_ICONWARNING);
    }
    m_pFile.reset();
    m_written.clear();
    m_keptDirty.clear();
    m_records.clear();
    m_groupFrames.clear();
    m_skipped.clear();
    m_valueFiles.clear();
    m_keptValueFiles.clear();
    m_writtenValueFiles.clear();
    m_freshFiles.clear();
    m_committedActions.clear();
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
    // A family loaded alone has a budget of its own; in a workspace load it shares that load's.
    const CStoreLoadBudget budget;
    m_nDamagedRecords = 0;
    m_strFirstDamage.clear();
    m_loadedNames.clear();
    m_renamed.clear();
    m_oddNames.clear();
    m_committedValueFiles.clear();
    m_recordedFileNames.clear();
    const bool existed = QFileInfo(path).isFile();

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

    t_readValueFiles = &m_committedValueFiles;
    t_recordedFileNames = &m_recordedFileNames;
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

    t_readValueFiles = nullptr;
    t_recordedFileNames = nullptr;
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
    if (!m_renamed.isEmpty()) {
        const QString text = RenamedText(path, m_renamed);
        SendRunningInfo(RUNNING_INFO_WARNING, QStringLiteral("INewDataHelper::ReadDataFile"), text);
        ShowMessageBox(text, MB_ICONWARNING);
    }
    if (!m_oddNames.isEmpty())
        SendRunningInfo(RUNNING_INFO_WARNING, QStringLiteral("INewDataHelper::ReadDataFile"),
                        OddNamesText(path, m_oddNames));
    m_loadedNames.clear();
    // Only an index read whole tells which files nothing names.
    if (existed && m_nDamagedRecords == 0)
        RemoveUnnamedValueFiles(path);
    return 0;
}

bool INewDataHelper::IsInValueFileFolder(const QString& path) const
{
    const QString folder = GetValueFileFolder();
    return !folder.isEmpty() &&
           QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

void INewDataHelper::RemoveValueFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        // A recorded path may point anywhere: only the store's own files go.
        if (IsInValueFileFolder(path))
            QFile::remove(path);
    }
}

void INewDataHelper::RemoveUnnamedValueFiles(const QString& indexPath)
{
    // Left by a save cut short: value files of a save whose index was never
    // committed, superseded ones not removed yet, and the temporary files of
    // atomic writes ("<file>.XXXXXX") in the store folder and beside the index.
    const QString extension = GetValueFileExtension();
    const QRegularExpression temporary(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    QStringList removed;
    const auto sweep = [&](const QString& folder, const std::function<bool(const QString&)>& ours) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            const QString file = entry.absoluteFilePath();
            if (ours(entry.fileName()) && !m_recordedFileNames.contains(entry.fileName()) && QFile::remove(file))
                removed << file;
        }
    };
    const QString folder = GetValueFileFolder();
    if (!folder.isEmpty() && !extension.isEmpty()) {
        // A file goes only when no record names it by its name, whatever
        // folder the record gives: the one the program folder was copied or
        // moved from, or a path refused or not read.
        sweep(folder, [&](const QString& name) {
            return name.endsWith(extension) ||
                   (name.contains(extension + u'.') && temporary.match(name).hasMatch());
        });
    }
    const QFileInfo index(indexPath);
    sweep(index.absolutePath(), [&](const QString& name) {
        return name.size() == index.fileName().size() + 7 && name.startsWith(index.fileName() + u'.') &&
               temporary.match(name).hasMatch();
    });
    if (!removed.isEmpty())
        SendRunningInfo(RUNNING_INFO_NORMAL, QStringLiteral("INewDataHelper::ReadDataFile"),
                        QStringLiteral("Removed %1 file(s) that no saved data uses (left by a save cut short):\n\t%2")
                            .arg(removed.size())
                            .arg(removed.join(QStringLiteral("\n\t"))));
}

int INewDataHelper::ParseDataRecord(const QString& record)
{
    QStringList fields = SplitRecordFields(record, DataFieldSeparator.front());
    if (fields.size() <= 2) {
        // A line of blanks is as empty as an empty line.
        if (!record.trimmed().isEmpty())
            NoteDamagedRecord(QStringLiteral("a record with %1 field(s): \"%2\"").arg(fields.size()).arg(record));
        return 0;
    }
    const int index = TextToInt(fields[0]);
    if (index == NewDataGroupMarker) {
        const int count = TextToInt(fields[2]);
        if (!CanRecordNewDataName(fields[1]) || count < 0) {
            NoteDamagedRecord(QStringLiteral("a bad group record: \"%1\"").arg(record));
            return 0;
        }
        WorkspaceAddNewDataGroup(this, fields[1], count);
        return 0;
    }
    INewDataCreate* creator = GetNewDataCreatorByIndex(this, index);
    if (!creator) {
        NoteDamagedRecord(QStringLiteral("no creator %1 in this family: \"%2\"").arg(fields[0], record));
    } else if (!CanRecordNewDataName(fields[1])) {
        NoteDamagedRecord(NewDataNameInvalidText + QStringLiteral(": \"%1\"").arg(record));
    } else {
        QString& name = fields[1];
        if (!IsValidNewDataName(name) && m_oddNames.size() < OddNamesListed)
            m_oddNames << name;
        // Two items of one family never share a name: their value files would.
        if (m_loadedNames.contains(name)) {
            const QString taken = name;
            QString unique;
            do
                MakeUniqueName(unique, taken);
            while (m_loadedNames.contains(unique));
            name = unique;
            m_renamed << QStringLiteral("\"%1\" -> \"%2\"").arg(taken, unique);
        }
        m_loadedNames.insert(name);
        creator->RestoreNewData(fields);
    }
    if (m_nNameCounter < INT_MAX)
        ++m_nNameCounter;
    return 0;
}
