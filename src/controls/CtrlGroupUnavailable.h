#pragma once
// The stand-in group: a form puts it where a declaration or creation record
// asks for a control code that has no maker (a data-item group whose layer
// has not registered it, a kind that code 0 resolves to nothing), so that the
// declaration keeps its place and every later value stays at its position.
// It shows the caption and a read-only note in its control row, gives back
// whatever value it was handed, and takes no edits and no drops.

#include "controls/CtrlGroupParameter.h"

#include <QPointer>
#include <QString>

class QLabel;

// The note shown while the group holds no item.
inline const QString UnavailableGroupText = QStringLiteral("No control for this kind of value yet");

class CCtrlGroupParameterUnavailable : public ICtrlGroupParameter
{
public:
    // The code is the one asked for: the forms' caches match groups by it.
    CCtrlGroupParameterUnavailable(QWidget* parent, ICtrlGroupParent* owner, int controlCode);
    ~CCtrlGroupParameterUnavailable() override;

    int Hide() override;
    int Show() override;
    // The note fills the control row.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
    int Reset() override;
    // Nothing to edit, so no tab stop: answers `previous`.
    QWidget* ChainTabOrder(QWidget* previous) override;
    // The value is kept as given; a held item is watched, so that its deletion
    // empties the group.
    int SetValue(const CVariantValue& value) override;
    // With the check flag an item the declaration does not take is refused (-1).
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    // An item fits when the declaration takes it; without a declaration none does.
    int AcceptsData(INewData* item) override;
    int ApplyConfig() override;
    // The held value (NULL when none); with the copy flag a held item is
    // handed out as a temporary clone, as the data groups do.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;
    // As the base; the note follows a renamed item.
    int OnNewDataChanged(int code, INewData* item) override;

    QLabel* GetNote() const { return m_pNote; }

private:
    void Watch(INewData* item);
    // The held item's name, else the fixed note.
    void UpdateNote();

    QPointer<QLabel> m_pNote;
    INewData* m_pWatched = nullptr;
};
