#pragma once
// Small pieces shared by the function-group and saved-parameter tests: a
// function with one declaration of each remembered kind, a group the test
// fills itself, and a recorder of running-information records.

#include "support/RunningInfoRecorder.h"
#include "support/FileBytes.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "platform/Messages.h"
#include "platform/RunningInfo.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Declarations by id: 0 input "src" (never remembered), 1 "ksize" INT,
// 2 "sigma" DOUBLE, 3 "alpha" FLOAT, 4 "label" WIDE CHAR, 5 "mask" an optional
// matrix item, 6 "dst" an in/out item, 8 "caption" narrow CHAR; 7 "result" a
// declared result.
class CSavedParamsFunction : public IFunctionCall
{
public:
    explicit CSavedParamsFunction(const QString& name, int asynchronous = 0)
        : IFunctionCall(2, 0, name, 0, QString(), asynchronous)
    {
        AddDeclared({QStringLiteral("src"), 0x808, 0, 21, 2, 0, 21, QString(), 0});
        AddDeclared({QStringLiteral("ksize"), 0x1, VARIANT_TYPE_INT, 0, 0, 0, 2, QStringLiteral("3"), 1});
        AddDeclared({QStringLiteral("sigma"), 0x1, VARIANT_TYPE_DOUBLE, 0, 0, 0, 2, QStringLiteral("0"), 2});
        AddDeclared({QStringLiteral("alpha"), 0x1, VARIANT_TYPE_FLOAT, 0, 0, 0, 2, QStringLiteral("1"), 3});
        AddDeclared({QStringLiteral("label"), 0x1, VARIANT_TYPE_WCHAR, 0, 0, 0, 1, QString(), 4});
        AddDeclared({QStringLiteral("mask"), 0x1001, 0, 21, 1, 0, 22, QString(), 5});
        AddDeclared({QStringLiteral("dst"), 0x603, 0, 21, 0, 0, 22, QString(), 6});
        AddDeclared({QStringLiteral("caption"), 0x1, VARIANT_TYPE_CHAR, 0, 0, 0, 1, QString(), 8});
        AddResult({QStringLiteral("result"), 0x500, 0, 21, 1, 0, 22, QString(), 7});
    }
    int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return 0; }
};

// A group the test fills; it releases its references when it goes.
class CTestFunctionGroup : public IFunctionGroup
{
public:
    explicit CTestFunctionGroup(const QString& title) { m_strName = title; }
    ~CTestFunctionGroup() override
    {
        for (IFunctionCall* function : m_functions)
            function->Release();
    }
    CSavedParamsFunction* Add(const QString& name)
    {
        auto* function = new CSavedParamsFunction(name);
        AddFunction(function);
        return function;
    }
    void Share(IFunctionCall* function) { AddSharedFunction(function); }
    // What a catalogue's load does, given the functions root.
    int LoadFromRoot(const QString& functionsRoot)
    {
        return IFunctionGroup::LoadFunctions(PrepareGroupFolder(functionsRoot, m_strName));
    }
};

// Empties the registry for the test and puts back what was there.
class CRegistryGuard
{
public:
    CRegistryGuard() : m_saved(std::move(FunctionGroupRegistry)) { FunctionGroupRegistry.clear(); }
    ~CRegistryGuard() { FunctionGroupRegistry = std::move(m_saved); }

private:
    std::vector<IFunctionGroup*> m_saved;
};


