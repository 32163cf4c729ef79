#pragma once
// The values of a run, read in declaration order and checked against the
// declarations, so that a body never reads a wrong or missing value silently.

#include "calls/FunctionCallConfig.h"
#include "calls/RunContext.h"

#include <QString>
#include <opencv2/core.hpp>

#include <stdexcept>
#include <vector>

class INewData;

// A read that does not fit the declarations. The run boundary turns its text
// into the run's error text and the run's result into -1.
class CRunArgumentError : public std::runtime_error
{
public:
    explicit CRunArgumentError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// A cursor over the declared list: each read takes the next declaration that
// is an input (its value comes from the inputs) or a remembered parameter (from
// the parameters), skipping the results declared among them. A read fails with
// CRunArgumentError when no declaration is left, when the declaration is of
// another kind than the read, or when no fitting value was given for it.
//
// One read per statement: C++ leaves the order of a call's arguments open.
class CRunArguments
{
public:
    CRunArguments(const IFunctionCallConfig& function, const NamedValues& inputs, const NamedValues& parameters,
                  CRunContext& context);

    // Plain values: the declared value type must be the one read. Any number
    // given is converted to it.
    int Int();
    float Float();
    double Double();
    // A WIDE CHAR or CHAR declaration.
    QString Text();
    // The item of a data declaration (a kind, or the matrix flag for a matrix
    // item): null for an optional one left empty. A required one left empty, or
    // an item the declaration does not accept, is an error.
    INewData* Item();
    // The matrix of a matrix declaration (kind 21, or the matrix flag), a header
    // sharing the item's data; empty for an optional one left empty.
    cv::Mat Matrix();
    // An in/out matrix: the item handed to the run (the form's temporary copy
    // of the user's item) and a header of its matrix, which the body changes
    // in place and returns under the item's name.
    struct SItemMatrix
    {
        INewData* item = nullptr;
        cv::Mat matrix;
        QString Name() const;
    };
    SItemMatrix ItemMatrix();
    // As Matrix and ItemMatrix, for a body that has nothing to compute on an
    // empty matrix: one without elements fails the run with a text naming
    // the declaration.
    cv::Mat FilledMatrix();
    SItemMatrix FilledItemMatrix();
    // Items of the value families, by their first fields, any element type.
    // An optional one left empty gives zeros.
    cv::Point Point();
    cv::Point2f Point2f();
    cv::Size Size();
    cv::Size2f Size2f();
    cv::Scalar Scalar();
    cv::Rect Rect();
    // Passes over a declaration whose value the body does not use (a separator).
    void Skip();

    // The declaration the next read takes; null when all were read.
    const CParameterConfig* Next() const;
    int Remaining() const { return static_cast<int>(m_slots.size() - m_nNext); }
    CRunContext& Context() { return m_context; }

private:
    struct SSlot
    {
        const CParameterConfig* config;
        const CVariantValue* value;  // null when none was given
        bool input;
    };

    // The next slot, after checking that the declaration is one this read takes.
    const SSlot& Take(bool fits, const QString& readAs);
    [[noreturn]] void Fail(const SSlot& slot, const QString& text) const;
    double Number(int valueType, const QString& readAs);

    std::vector<SSlot> m_slots;
    size_t m_nNext = 0;
    QString m_strFunction;
    CRunContext& m_context;
};
