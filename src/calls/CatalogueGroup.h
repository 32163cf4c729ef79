#pragma once
// A catalogue's function group: the singleton made on first use, its title
// and folder, and the registration of its functions before their saved
// parameters are loaded.

#include "calls/CatalogueRegistrar.h"
#include "calls/FunctionGroup.h"
#include "calls/FunctionGroupTitles.h"

#include <QString>

// Group is the catalogue's class; TitleId its title in the string table.
// A group registers its functions in RegisterFunctions(CCatalogueRegistrar&),
// which it declares itself: its own functions with Add<F>(), those it lists
// from earlier groups with AddShared(slot), in the group's order. A group
// whose catalogue is not written yet keeps the empty one and has only its
// title and folder.
template <class Group, int TitleId>
class TFunctionGroup : public IFunctionGroup
{
public:
    // The group, made on the first call and never deleted.
    static Group* GetInstance()
    {
        static Group* const instance = new Group;
        return instance;
    }

    // Takes the functions root: names the group, makes its folder, registers
    // the functions (the first time only) and loads their saved parameters.
    int LoadFunctions(const QString& functionsRoot) override
    {
        const QString folder = PrepareGroupFolder(functionsRoot, LoadGroupTitle(TitleId));
        if (!m_bRegistered) {
            m_bRegistered = true;
            CCatalogueRegistrar registrar(*this);
            static_cast<Group*>(this)->RegisterFunctions(registrar);
        }
        IFunctionGroup::LoadFunctions(folder);
        return 0;
    }

protected:
    void RegisterFunctions(CCatalogueRegistrar&) {}

private:
    bool m_bRegistered = false;
};
