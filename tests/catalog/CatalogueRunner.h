#pragma once
// Headless runs of catalogue functions, the way the function-call dialog runs
// them: every declaration gets its declared default unless the test sets a
// value; in/out declarations get a temporary copy of the item, flagged as new;
// the run goes through the run boundary (exceptions become -1 and a text).

#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "common/TextHelpers.h"
#include "data/ArrayData.h"
#include "data/NewData.h"

#include <QString>
#include <opencv2/core.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// What a run gave. Result items made by the run are deleted with it.
struct SCatalogueRun
{
    int result = 0;
    QString error;
    NamedValues results;
    std::vector<INewData*> givenItems;  // not the run's

    SCatalogueRun() = default;
    SCatalogueRun(const SCatalogueRun&) = delete;
    SCatalogueRun& operator=(const SCatalogueRun&) = delete;
    SCatalogueRun(SCatalogueRun&& other) noexcept = default;
    ~SCatalogueRun()
    {
        std::vector<INewData*> owned;
        for (CNamedValue& value : results)
            if (INewData* item = value.m_value.GetObjectPointer();
                item && std::find(givenItems.begin(), givenItems.end(), item) == givenItems.end())
                owned.push_back(item);
        std::sort(owned.begin(), owned.end());
        owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
        for (INewData* item : owned)
            delete item;
    }

    int Count() const { return static_cast<int>(results.size()); }
    INewData* ItemAt(int i) const
    {
        return i < Count() ? results[static_cast<size_t>(i)].m_value.GetObjectPointer() : nullptr;
    }
    // The matrix of a matrix or image result; empty otherwise.
    cv::Mat MatrixAt(int i) const
    {
        if (auto* matrix = dynamic_cast<const INewDataMatrix*>(ItemAt(i)))
            return matrix->GetValue();
        return cv::Mat();
    }
    template <class Item>
    const Item* ItemAs(int i) const
    {
        return dynamic_cast<const Item*>(ItemAt(i));
    }
    double NumberAt(int i) const
    {
        return i < Count() ? results[static_cast<size_t>(i)].m_value.GetDouble() : 0.0;
    }
    const CVariantValue& ValueAt(int i) const { return results.at(static_cast<size_t>(i)).m_value; }
};

class CCatalogueRunner
{
public:
    explicit CCatalogueRunner(IFunctionCall& function) : m_function(function) {}

    // The item the declarations of this name get (not owned).
    CCatalogueRunner& Item(const QString& name, INewData* item)
    {
        m_items[name] = item;
        return *this;
    }
    // A matrix data item of this name holding the matrix (owned by the runner).
    CCatalogueRunner& Matrix(const QString& name, const cv::Mat& matrix)
    {
        return Item(name, Own(std::make_unique<CNewDataMatrixData>(), name, matrix));
    }
    CCatalogueRunner& Image(const QString& name, const cv::Mat& matrix)
    {
        return Item(name, Own(std::make_unique<CNewDataMatrixImage>(), name, matrix));
    }
    CCatalogueRunner& Array(const QString& name, const std::vector<cv::Mat>& matrices)
    {
        auto array = std::make_unique<CNewDataArray>();
        array->GetMatrices() = matrices;
        array->SetName(name);
        m_owned.push_back(std::move(array));
        return Item(name, m_owned.back().get());
    }
    // A value in place of the declared default.
    CCatalogueRunner& Value(const QString& name, const CVariantValue& value)
    {
        m_values[name] = value;
        return *this;
    }
    CCatalogueRunner& Int(const QString& name, int value) { return Value(name, CVariantValue(value)); }
    CCatalogueRunner& Double(const QString& name, double value) { return Value(name, CVariantValue(value)); }
    CCatalogueRunner& Float(const QString& name, float value) { return Value(name, CVariantValue(value)); }
    // Data declarations without an item of their own get the supplier's (may be null).
    template <class Supplier>
    CCatalogueRunner& Supply(Supplier supplier)
    {
        m_supplier = std::move(supplier);
        return *this;
    }

    // The declared default of a plain declaration as the value a form gives.
    static CVariantValue DefaultValue(const CParameterConfig& config)
    {
        switch (config.m_nValueType) {
        case VARIANT_TYPE_INT: return CVariantValue(TextToInt(config.m_strDefault));
        case VARIANT_TYPE_FLOAT: return CVariantValue(static_cast<float>(TextToDouble(config.m_strDefault)));
        case VARIANT_TYPE_DOUBLE: return CVariantValue(TextToDouble(config.m_strDefault));
        case VARIANT_TYPE_WCHAR:
        case VARIANT_TYPE_CHAR: return CVariantValue(config.m_strDefault);
        default: return CVariantValue();
        }
    }

    SCatalogueRun Run()
    {
        NamedValues inputs, parameters;
        std::vector<std::unique_ptr<INewData>> temporaries;
        SCatalogueRun run;
        for (const ParameterConfigPtr& config : m_function.GetDeclaredConfigs()) {
            const bool input = config->m_nFlags & PARAMETER_FLAG_INPUT;
            if (!input && !IsSavedConfigFlags(config->m_nFlags))
                continue;
            CVariantValue value = ValueFor(*config);
            if (INewData* item = value.GetObjectPointer()) {
                run.givenItems.push_back(item);
                if (config->m_nFlags & PARAMETER_FLAG_IN_OUT) {
                    temporaries.emplace_back(item->CloneNewData());
                    temporaries.back()->SetNewItemFlag(1);
                    value.SetObjectPointer(temporaries.back().get());
                }
            }
            (input ? inputs : parameters).emplace_back(config->m_strName, value);
        }
        run.result = m_function.RunFunction(inputs, parameters, run.results, 0, nullptr);
        // The function keeps an earlier run's text until a run sets its own.
        if (run.result != 0)
            run.error = m_function.GetErrorText();
        // A result may be the temporary copy itself: it then stays with the results.
        for (auto& temporary : temporaries) {
            const bool returned = std::any_of(run.results.begin(), run.results.end(), [&](const CNamedValue& value) {
                return value.m_value.GetObjectPointer() == temporary.get();
            });
            if (returned)
                temporary.release();
        }
        return run;
    }

private:
    INewData* Own(std::unique_ptr<INewDataMatrix> item, const QString& name, const cv::Mat& matrix)
    {
        item->SetValue(matrix);
        item->SetName(name);
        m_owned.push_back(std::move(item));
        return m_owned.back().get();
    }

    CVariantValue ValueFor(const CParameterConfig& config)
    {
        if (auto it = m_values.find(config.m_strName); it != m_values.end())
            return it->second;
        const bool data = config.m_nDataKind != 0 || config.m_nMatrixFlag != 0;
        if (!data)
            return DefaultValue(config);
        INewData* item = nullptr;
        if (auto it = m_items.find(config.m_strName); it != m_items.end())
            item = it->second;
        else if (m_supplier)
            item = m_supplier(config);
        CVariantValue value;
        value.SetObjectPointer(item);
        return value;
    }

    IFunctionCall& m_function;
    std::map<QString, INewData*> m_items;
    std::map<QString, CVariantValue> m_values;
    std::function<INewData*(const CParameterConfig&)> m_supplier;
    std::vector<std::unique_ptr<INewData>> m_owned;
};

// The function of a group by its registered name; null when the group has none.
inline IFunctionCall* FindGroupFunction(const IFunctionGroup& group, const QString& name)
{
    for (IFunctionCall* function : group.GetFunctions())
        if (function->GetName() == name)
            return function;
    return nullptr;
}

// Every declaration of a function once, by id: the declared list and the
// declared results (in/out rows stand in both and count once). A gap in the
// ids shows as a null entry at its place.
inline std::vector<const CParameterConfig*> DeclarationsById(const IFunctionCall& function)
{
    std::map<int, const CParameterConfig*> byId;
    for (const ParameterConfigPtr& config : function.GetDeclaredConfigs())
        byId[config->m_nId] = config.get();
    for (const ParameterConfigPtr& config : function.GetResultConfigs())
        byId.emplace(config->m_nId, config.get());
    std::vector<const CParameterConfig*> rows;
    for (const auto& [id, config] : byId) {
        while (static_cast<int>(rows.size()) < id)
            rows.push_back(nullptr);
        rows.push_back(config);
    }
    return rows;
}
