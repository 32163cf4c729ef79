#pragma once
// The "Properties" pane: a small toolbar above a read-only grid of eight
// properties (name, file path, size, channels, dimensions, depth, type) of the
// image shown in the active image window. The main frame docks it at the
// right and calls ShowImageProperties when an image window becomes active.

#include <QDockWidget>
#include <QString>

#include <array>

class INewData;
class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString PropertiesWndTitle = QStringLiteral("Properties");

// Commands of the pane's toolbar; 152 and 153 exist but are hidden and do nothing.
enum EPropertiesCommand : int {
    ID_PROPERTIES_SORT_ALPHABETIC = 151,
    ID_PROPERTIES_152 = 152,
    ID_PROPERTIES_153 = 153,
    ID_PROPERTIES_EXPAND_ALL = 154,
};

// Rows of the grid in creation order.
enum EImageProperty : int {
    PROP_MATRIX_NAME = 0,
    PROP_FILE_PATH,
    PROP_ROWS,
    PROP_COLUMNS,
    PROP_CHANNELS,
    PROP_DIMS,
    PROP_DEPTH,
    PROP_TYPE,
    PROP_COUNT
};

class CPropertiesWnd : public QDockWidget
{
    Q_OBJECT
public:
    static constexpr int GridCtrlId = 2;
    static constexpr int ToolBarCtrlId = 183;

    explicit CPropertiesWnd(QWidget* parent = nullptr);
    ~CPropertiesWnd() override;

    // Fills the eight values from a matrix item (an image) and the document's
    // path; without a matrix item every value becomes empty. Returns 0.
    int ShowImageProperties(INewData* item, const QString& path);

    // Gives the grid and its description area the application's font.
    void SetPropListFont();

    bool IsAlphabeticMode() const { return m_alphabetic; }
    // Creation order, or by name when on. Checks the sort button to match.
    void SetAlphabeticMode(bool alphabetic);
    void ExpandAll();

    QTreeWidget* GetGrid() const { return m_pGrid; }
    QToolBar* GetToolBar() const { return m_pToolBar; }
    QLabel* GetDescription() const { return m_pDescription; }
    // The toolbar action of an EPropertiesCommand; null for another id.
    QAction* GetCommand(int id) const;
    // The value text of a property (EImageProperty), whatever the order shown.
    QString GetPropertyValue(int property) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitPropList();
    void CreateToolBar(QWidget* content);
    void SetValue(int property, const QString& value);
    void ShowDescription(QTreeWidgetItem* item);

    QToolBar* m_pToolBar = nullptr;
    QTreeWidget* m_pGrid = nullptr;
    QLabel* m_pDescription = nullptr;
    std::array<QTreeWidgetItem*, PROP_COUNT> m_properties{};  // in creation order, owned by the grid
    bool m_alphabetic = false;
};
