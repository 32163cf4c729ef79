#pragma once
// What a function is: its name and description, its declarations in three
// lists, its remembered parameter values and their saved-parameter file, and
// its asynchronous default.

#include "calls/ParameterConfig.h"
#include "calls/SavedParameters.h"
#include "common/VariantValue.h"

#include <QString>

#include <vector>

using NamedValues = std::vector<CNamedValue>;

class IFunctionCallConfig
{
public:
    IFunctionCallConfig(int groupCode, int index, const QString& name, int spare, const QString& description,
                        int asynchronous);
    virtual ~IFunctionCallConfig();

    virtual int FunctionExcute(NamedValues& inputs, NamedValues& parameters, NamedValues& results) = 0;
    // Builds the input list and appends the in/out items to the result list.
    virtual int SplitParameterConfigs();

    // Declaring: inputs and parameters go to the declared list, results to the
    // result list; both return the stored declaration.
    CParameterConfig& AddDeclared(const CParameterConfig& config);
    CParameterConfig& AddResult(const CParameterConfig& config);

    const QString& GetName() const { return m_strName; }
    const QString& GetDescription() const { return m_strDescription; }
    int GetIndex() const { return m_nIndex; }
    const ParameterConfigList& GetInputConfigs() const { return m_inputConfigs; }
    const ParameterConfigList& GetDeclaredConfigs() const { return m_declaredConfigs; }
    const ParameterConfigList& GetResultConfigs() const { return m_resultConfigs; }
    // The declaration of the id in the declared list, or null.
    const CParameterConfig* FindDeclaredConfig(int id) const;

    // Remembered parameter values. A data declaration is remembered by its
    // item's name and given back as the workspace item of that name (null
    // pointer when there is none).
    CVariantValue GetSavedValue(int id) const;
    // Ignored unless the id names a saveable declaration; sets the dirty flag.
    int SetSavedValue(int id, const CVariantValue& value);
    // After a successful run: the remembered asynchronous flag becomes the
    // current one (a change marks the function dirty) and the n-th collected
    // parameter value is remembered for the n-th saveable declaration.
    int RememberParameterValues(const NamedValues& parameters);
    // Appends the values of folder + name + ".fps"; a missing file changes
    // nothing (0). A bad file loads what is sound, sends an Error record and
    // returns -1.
    int LoadFromFile(const QString& folder);
    // Writes folder + name + ".fps" atomically when the dirty flag is set and
    // clears it; a failed write keeps it, sends an Error record and returns -1.
    int SaveToFile(const QString& folder);

    int m_nGroupCode;
    int m_nIndex;
    QString m_strName;
    int m_nSpare;
    QString m_strDescription;
    ParameterConfigList m_inputConfigs;
    ParameterConfigList m_declaredConfigs;
    ParameterConfigList m_resultConfigs;
    std::vector<CParameterSavedValue> m_savedValues;  // in the order read or created
    int m_nDirty = 0;
    int m_nSavedAsynchronous;
    int m_nAsynchronous;
};
