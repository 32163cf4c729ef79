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
    // given is converted to it. A value outside the declared range
    // (NUMBER_MIN_VALUE, NUMBER_MAX_VALUE) fails the run, the declared default
    // excepted: a saved file or a script can carry any number, the form cannot.
    // A value outside the row's bound (SDeclaration::AtLeast ...) fails it
    // whatever it is; so do a size's sides.
    int Int();
    float Float();
    double Double();
    // An INT of an option list that must be one of its options; some lists
    // deliberately pass other values to the library, and read them with Int().
    int Choice();
    // A library enum: a Choice(), then cast. The enums of OpenCV 4.6 have no
    // fixed underlying type, so only a listed value is ever cast.
    template <class E>
    E Enum()
    {
        return static_cast<E>(Choice());
    }
    // An INT of a set of flags (check boxes) that may combine only its options' bits.
    int FlagSet();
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
    // As Matrix, ItemMatrix and FilledItemMatrix, with a deep copy of the
    // matrix that the body (or the library) may change: the item given keeps
    // its values, and nothing the run writes is shared with it. Empty when
    // the matrix is.
    cv::Mat MatrixCopy();
    SItemMatrix ItemMatrixCopy();
    SItemMatrix FilledItemMatrixCopy();
    // Items of the value families, by their first fields, any element type.
    // An optional one left empty gives zeros.
    cv::Point Point();
    cv::Point2f Point2f();
    cv::Size Size();
    cv::Size2f Size2f();
    // As Size2f, with `whenEmpty` for an optional one left empty (the
    // library's own default, say).
    cv::Size2f Size2f(const cv::Size2f& whenEmpty);
    cv::Scalar Scalar();
    cv::Rect Rect();
    // A rectangle item with the item itself, whose name a result that moves
    // the rectangle takes; no item and an empty rectangle for an optional one
    // left empty.
    struct SItemRect
    {
        INewData* item = nullptr;
        cv::Rect rect;
        QString Name() const;
    };
    SItemRect ItemRect();
    // A rotated rectangle item; an empty one for an optional one left empty.
    cv::RotatedRect RotatedRect();
    // The matrices of an array item (headers sharing their data), or the one
    // matrix of a matrix item; none for an optional one left empty.
    std::vector<cv::Mat> Matrices();
    // Passes over a declaration whose value the body does not use (a separator).
    void Skip();

    // One step of a long loop: reports progress and tells whether to go on
    // (CRunContext::GoOn). On false the body returns CRunResults::Stopped().
    bool GoOn(long long done, long long total) { return m_context.GoOn(done, total); }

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
    // Fails the read of `slot` when `value` lies outside the declared range.
    void CheckRange(const SSlot& slot, double value) const;
    // Fail the read of `slot` when the value, or a side of the size, lies
    // outside the row's bound.
    void CheckBound(const SSlot& slot, double value, bool integer) const;
    void CheckSizeBound(const SSlot& slot, double width, double height, bool integer) const;

    std::vector<SSlot> m_slots;
    size_t m_nNext = 0;
    QString m_strFunction;
    CRunContext& m_context;
};
