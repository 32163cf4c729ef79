#pragma once
// A function group: the functions of one catalogue in registration order, the
// function last shown for it, and the saved-parameter files of its functions in
// its folder (the functions root + the group name + "/").

#include <QString>

#include <vector>

class IFunctionCall;
class CCatalogueRegistrar;

class IFunctionGroup
{
public:
    IFunctionGroup() = default;
    // The program never deletes a group; the functions are not released.
    virtual ~IFunctionGroup();
    IFunctionGroup(const IFunctionGroup&) = delete;
    IFunctionGroup& operator=(const IFunctionGroup&) = delete;

    // The base operation, given the group's folder: every function loads its
    // saved-parameter file from it, then the first function becomes the current
    // one. A catalogue overrides it, taking the functions root: it names the
    // group, makes its folder, registers its functions and calls the base.
    //
    // Groups of the same title share a folder. A function whose name another
    // function (not the same object) already has in that folder, in this group
    // or in a registered group of the same name, would share its file: it is
    // reported and its file is neither loaded nor saved. The same object listed
    // again in that folder is loaded once.
    virtual int LoadFunctions(const QString& folder);
    // Creates the group's folder under the functions root and lets every
    // function write its file when its values changed. 0, or -1 when a file
    // could not be written (one message lists them; each got an Error record).
    virtual int SaveFunctions(const QString& functionsRoot);

    // Position in the list, or -1.
    int IndexOfFunction(const IFunctionCall* function) const;
    IFunctionCall* GetCurrentFunction() const { return m_pCurrentFunction; }
    // Returns the previous current function.
    IFunctionCall* SetCurrentFunction(IFunctionCall* function);

    const QString& GetName() const { return m_strName; }
    const std::vector<IFunctionCall*>& GetFunctions() const { return m_functions; }
    int GetFunctionCount() const { return static_cast<int>(m_functions.size()); }
    // Null when out of range.
    IFunctionCall* GetFunction(int index) const;
    // The function's file is left alone: another function of its name owns it.
    bool IsFunctionFileless(const IFunctionCall* function) const;

protected:
    friend class CCatalogueRegistrar;

    // A catalogue's first steps: the title becomes the group name and the
    // group's folder is created (a failure shows later, when saving). Returns
    // the folder, ending in '/'.
    QString PrepareGroupFolder(const QString& functionsRoot, const QString& title);
    // Appends a function the group created, then builds its input list
    // (SplitParameterConfigs): call it once the declarations are complete.
    void AddFunction(IFunctionCall* function);
    // Lists a function object created by an earlier group: one more reference
    // to the same object, with its declarations, values and run state.
    void AddSharedFunction(IFunctionCall* function);

    QString m_strName;
    std::vector<IFunctionCall*> m_functions;
    IFunctionCall* m_pCurrentFunction = nullptr;

private:
    // The function already using the file of this one in the group's folder
    // (earlier in this group, or in a registered group of the same name): the
    // same object, another one, or null.
    const IFunctionCall* FindFileUser(const IFunctionCall* function, size_t position) const;

    std::vector<const IFunctionCall*> m_filelessFunctions;
};

// The groups in the order the main frame created them; read by the
// function-call dialog, the workspace tree and the main frame.
extern std::vector<IFunctionGroup*> FunctionGroupRegistry;
