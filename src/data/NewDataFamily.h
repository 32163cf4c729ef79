#pragma once
// Building blocks of the value families (points, scalars, sizes, rectangles):
// items whose value is a few numbers of one element type.
//
// A family provides
//   - NewDataValueFields<V> for its OpenCV value types (count and access of the
//     numbers, in record order);
//   - the texts of its COpenCVData instances, as explicit specializations of
//     GetNewDataText declared in the family header (which every user of the
//     item types includes) and written with FormatNewDataFieldsText;
//   - a helper TNewDataFamilyHelper<CNewDataXxxHelper> (prefix, file name);
//   - a creator base (INewDataCreateXxx: GetNewDataHelper) and one creator per
//     sub-kind, TNewDataCreateFields<Item, INewDataCreateXxx> with its
//     description and field titles, overriding the two hooks when a sub-kind
//     edits its value in another control;
//   - a registration function calling RegisterNewDataFamily.

#include "common/TextHelpers.h"
#include "common/VariantValue.h"
#include "data/NewData.h"
#include "data/NewDataConfigManage.h"
#include "data/NewDataRegistry.h"

#include <QString>
#include <span>
#include <type_traits>
#include <vector>

// Kind, sub-kind and value type of a COpenCVData instance.
template <class Item>
struct NewDataItemTraits;

template <class T, int K, int S>
struct NewDataItemTraits<COpenCVData<T, K, S>>
{
    using Value = T;
    static constexpr int Kind = K;
    static constexpr int SubKind = S;
};

// The numbers of a value, in record order. Each family specializes it:
//   using Element = int | float | double;
//   static constexpr int Count;
//   static auto& At(auto& value, int index);   // index 0 .. Count - 1, const or not
template <class V>
struct NewDataValueFields;

// How the numbers of one element type are stored, shown and read back.
template <class E>
struct NewDataElement
{
    static_assert(std::is_same_v<E, int> || std::is_same_v<E, float> || std::is_same_v<E, double>);

    // EVariantType of the creation dialog's number field.
    static constexpr int ValueType = std::is_same_v<E, int> ? VARIANT_TYPE_INT
                                     : std::is_same_v<E, float> ? VARIANT_TYPE_FLOAT : VARIANT_TYPE_DOUBLE;

    // "%d", or "%f" of the value widened to double (six decimals), in the C
    // locale: the display and information texts, for reading.
    static QString ToText(E value)
    {
        if constexpr (std::is_same_v<E, int>)
            return QString::number(value);
        else
            return DoubleToText(static_cast<double>(value));
    }
    // "%d", or the shortest text that reads back as the same value: the record
    // text, which a restore reads (six decimals would store 3e-7 as 0).
    static QString ToRecordText(E value)
    {
        if constexpr (std::is_same_v<E, int>)
            return ToText(value);
        else if constexpr (std::is_same_v<E, float>)
            return FloatToStoredText(value);
        else
            return DoubleToStoredText(value);
    }
    static E FromText(const QString& text)
    {
        if constexpr (std::is_same_v<E, int>)
            return TextToInt(text);
        else if constexpr (std::is_same_v<E, float>)
            return TextToFloat(text);
        else
            return TextToDouble(text);
    }
    static E FromValue(const CVariantValue& value)
    {
        if constexpr (std::is_same_v<E, int>)
            return value.GetInt();
        else if constexpr (std::is_same_v<E, float>)
            return value.GetFloat();
        else
            return value.GetDouble();
    }
};

// Labels of a value family's texts, one per number.
struct SNewDataFieldLabels
{
    // Put before each number in the display text ("x:"); empty for none.
    std::span<const char* const> display;
    // The information text's line labels ("x", "data0", "left").
    std::span<const char* const> information;
};

// The three texts of an item whose value is numbers:
//   1 display      name(<display label>n0,<display label>n1,...)
//   2 record       name\tn0\tn1...
//   3 information  typeName:name\n\t<label>:n0\n\t<label>:n1...
// Any other type gives an empty text. Cut to NewDataTextLimit like every item text.
QString FormatNewDataFieldsText(int type, const QString& name, const QString& typeName,
                                const QStringList& numbers, const SNewDataFieldLabels& labels);

// The numbers of a value as the texts of one type of FormatNewDataFieldsText:
// exact for the record, six decimals for the others.
template <class V>
QStringList NewDataFieldsToTexts(const V& value, int type)
{
    using Fields = NewDataValueFields<V>;
    using Element = typename Fields::Element;
    QStringList numbers;
    for (int i = 0; i < Fields::Count; ++i) {
        const Element number = Fields::At(value, i);
        numbers << (type == NewDataTextRecord ? NewDataElement<Element>::ToRecordText(number)
                                              : NewDataElement<Element>::ToText(number));
    }
    return numbers;
}

// Helper singleton of one family; Derived passes its prefix and index file name.
template <class Derived>
class TNewDataFamilyHelper : public INewDataHelper
{
public:
    static Derived* GetInstance()
    {
        if (!s_pInstance)
            s_pInstance = new Derived();
        return s_pInstance;
    }
    // The singleton if it exists (does not make one).
    static Derived* PeekInstance() { return s_pInstance; }

    QString GetDefaultNewDataName(QString& name) override { return MakeUniqueName(name, m_strPrefix); }
    int OpenDataFileForSave(const QString& folder) override { return OpenDataFile(folder + m_strFileName); }
    int LoadDataFile(const QString& folder) override { return ReadDataFile(folder + m_strFileName); }
    void ReleaseHelper() override { delete this; }

    const QString& GetFileName() const { return m_strFileName; }

protected:
    TNewDataFamilyHelper(const QString& prefix, const QString& fileName)
        : m_strPrefix(prefix), m_strFileName(fileName)
    {
    }
    // Deleting the helper clears the singleton, so the next use makes a new one.
    ~TNewDataFamilyHelper() override
    {
        if (s_pInstance == this)
            s_pInstance = nullptr;
    }

private:
    inline static Derived* s_pInstance = nullptr;
    QString m_strPrefix;
    QString m_strFileName;
};

// Creator of one sub-kind whose value is numbers (Item a COpenCVData instance,
// FamilyBase the family's creator base). By default the dialog has one number
// field per value number after the name field; a sub-kind that edits its value
// in another control overrides AppendValueRecords and ApplyValues.
template <class Item, class FamilyBase>
class TNewDataCreateFields : public FamilyBase
{
public:
    using Value = typename NewDataItemTraits<Item>::Value;
    using Fields = NewDataValueFields<Value>;
    using Element = typename Fields::Element;
    static constexpr int Kind = NewDataItemTraits<Item>::Kind;
    static constexpr int SubKind = NewDataItemTraits<Item>::SubKind;

    // titles: one number field title per value number ("Point2d x:").
    TNewDataCreateFields(const QString& description, std::vector<QString> titles)
        : m_strDescription(description), m_titles(std::move(titles))
    {
    }

    const QString& GetDescription() const { return m_strDescription; }

    int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem, int flags,
                      int valueType, int rows, int columns, INewDataChangeListener* callback) override
    {
        if (INewDataCreate::CreateNewData(host, modify, item, templateItem, flags, valueType, rows, columns,
                                          callback) < 0)
            return -1;
        std::vector<CParameterValue> records;
        records.push_back(this->MakeNameRecord(item, flags));
        AppendValueRecords(records, dynamic_cast<Item*>(item));
        return this->ShowParameters(m_strDescription, records);
    }

    int RestoreNewData(const QStringList& fields) override
    {
        auto* item = new Item();
        item->SetName(fields.value(1));
        for (int i = 0; i < Fields::Count && 2 + i < fields.size(); ++i)
            Fields::At(item->GetValue(), i) = NewDataElement<Element>::FromText(fields[2 + i]);
        return this->CommitRestoredNewData(Kind, item);
    }

    int OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values) override
    {
        if (!this->IsCreating())
            return -1;
        if (this->AcceptCollectedValues(ok, values)) {
            Item* item = nullptr;
            if (this->m_nModify) {
                // Null when the item went away meanwhile: nothing to apply.
                item = dynamic_cast<Item*>(this->m_pItem);
            } else {
                item = new Item();
                item->SetDirtyFlag(1);
            }
            if (item) {
                item->SetName(values[0].ToText());
                ApplyValues(*item, values);
                this->DeliverNewData(Kind, item);
            }
        }
        return this->EndCreateNewData(ok, values);
    }

protected:
    // The fields after the name: a number field per value number, holding the
    // given item's number when there is one.
    virtual void AppendValueRecords(std::vector<CParameterValue>& records, Item* source)
    {
        for (int i = 0; i < Fields::Count; ++i) {
            CVariantValue value;
            if (source)
                value = CVariantValue(Fields::At(source->GetValue(), i));
            records.push_back(INewDataCreate::MakeNumberRecord(m_titles.at(i), NewDataElement<Element>::ValueType,
                                                               value));
        }
    }
    // Values 1.. into the numbers; a value the dialog did not return leaves its number.
    virtual void ApplyValues(Item& item, const std::vector<CNamedValue>& values)
    {
        for (int i = 0; i < Fields::Count && 1 + i < static_cast<int>(values.size()); ++i)
            Fields::At(item.GetValue(), i) = NewDataElement<Element>::FromValue(values[1 + i].GetValue());
    }
    // A field edited by a composed data group (control code 257 or 256): its value
    // refers to the given item when it is one of this sub-kind, else it is empty.
    void AppendComposedRecord(std::vector<CParameterValue>& records, Item* source, int controlCode)
    {
        CParameterValue record(0, controlCode);
        if (source)
            record.m_value.SetObjectPointer(source);
        records.push_back(record);
    }
    // The composed group's own item (value 1) copies its value into the item.
    void ApplyComposedValue(Item& item, const std::vector<CNamedValue>& values)
    {
        if (values.size() < 2 || values[1].GetValue().GetType() != VARIANT_TYPE_OBJECT)
            return;
        if (auto* source = values[1].GetValue().GetObjectPointer())
            source->CopyNewDataTo(&item);
    }

private:
    QString m_strDescription;
    std::vector<QString> m_titles;
};

// Creator of a sub-type whose items are not built yet: it restores nothing and
// ends every creation at once (so the host is never left editing).
class CNewDataCreateWaiting : public INewDataCreate
{
public:
    explicit CNewDataCreateWaiting(INewDataHelper* (*getHelper)()) : m_getHelper(getHelper) {}

    int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem, int flags,
                      int valueType, int rows, int columns, INewDataChangeListener* callback) override;
    int RestoreNewData(const QStringList& fields) override { return 0; }
    int OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values) override;
    INewDataHelper* GetNewDataHelper() override { return m_getHelper(); }

private:
    INewDataHelper* (*m_getHelper)();
};

// The sub-types of a family whose items are not built yet (Helper its helper
// singleton): one waiting creator per name, sub-kinds counting from
// firstSubKind. Such a family is registered all the same, so that the registry
// has its final shape (flat indexes, menu commands, index files) before its
// items exist.
template <class Helper>
std::vector<SNewDataSubType> MakeWaitingSubTypes(std::span<const QString> names, int firstSubKind)
{
    std::vector<SNewDataSubType> subTypes;
    for (size_t i = 0; i < names.size(); ++i)
        subTypes.push_back({names[i], firstSubKind + static_cast<int>(i),
                            new CNewDataCreateWaiting([]() -> INewDataHelper* { return Helper::GetInstance(); })});
    return subTypes;
}
