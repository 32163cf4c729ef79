#pragma once
// The groups of points (code 17), scalars (18), sizes (19), rectangles (20) and
// plain matrices (22). The matrix group also carries a list of points, sizes,
// scalars, rectangles or numbers when the declaration has the array flag: one
// value per matrix row, its components in the columns.

#include "controls/CtrlGroupFactory.h"
#include "datacontrols/CtrlGroupNewData.h"
#include "datacontrols/StaticNewData.h"

#include <QString>

class INewDataMatrix;

// Texts of the matrix chip.
inline const QString MatrixChipPrompt = QStringLiteral("Drag in Matrix");
inline const QString MatrixChipEmptyText = QStringLiteral("Empty matrix.");
inline const QString MatrixChipEmptyPromptText = QStringLiteral("Empty matrix.(Just drag in new one!)");

// ------------------------------------------------------------------- chips

// "Drag in %s value" with the type name of the declared sub-kind.
class CStaticNewDataPoint : public IStaticNewData
{
    Q_OBJECT
public:
    bool RecognisesItem(const INewData& item) const override;
    QString GetPrompt() const override;
};

class CStaticNewDataScalar : public IStaticNewData
{
    Q_OBJECT
public:
    bool RecognisesItem(const INewData& item) const override;
    QString GetPrompt() const override;
};

class CStaticNewDataSize : public IStaticNewData
{
    Q_OBJECT
public:
    bool RecognisesItem(const INewData& item) const override;
    QString GetPrompt() const override;
};

class CStaticNewDataRect : public IStaticNewData
{
    Q_OBJECT
public:
    bool RecognisesItem(const INewData& item) const override;
    QString GetPrompt() const override;
};

// Shows a matrix with data by its information text, or, for a declaration of
// another kind (a list), as "cv::Mat(<value type>):<name> for <element type>"
// with its rows and columns.
class CStaticNewDataMatrixData : public IStaticNewData
{
    Q_OBJECT
public:
    // A matrix item with data.
    bool RecognisesItem(const INewData& item) const override;
    SChipText GetChipText() const override;
    // Without a declaration "Drag in Matrix", or with an empty matrix held
    // "Empty matrix.(Just drag in new one!)"; for a matrix declaration "Drag in
    // <value type> value Matrix" (no value type: "Drag in Matrix"); for a list
    // "Drag in Matrix for <element type>".
    QString GetPrompt() const override;
    // Only matrix items. Without a declaration the group decides; a matrix
    // declaration takes every matrix; a list needs the array flag and, unless
    // its kind is 0, the columns one element needs (GetArrayColumnCount).
    bool AcceptsData(INewData* item) override;
    // A matrix, or for a list the columns one element needs.
    QString GetAcceptedText() const override;

protected:
    // The element name of a list declaration: the type name of its kind and
    // sub-kind, or for kind 0 the name of its value type.
    QString GetElementTypeName() const;
};

// ------------------------------------------------------------------ groups

// Chips 185 wide (the matrix chip 240); points and sizes 60 high for every
// sub-kind, scalars and rectangles 80, rectangles of a declared sub-kind above
// 1 (Rect2f, Rect2d, RotatedRect: longer numbers on one more line) 100.
inline constexpr int ValueChipWidth = 185;
inline constexpr int PointChipHeight = 60;
inline constexpr int ScalarChipHeight = 80;
inline constexpr int SizeChipHeight = 60;
inline constexpr int RectChipHeight = 80;
inline constexpr int WideRectChipHeight = 100;
inline constexpr int MatrixChipWidth = 240;
inline constexpr int MatrixChipHeight = 80;

class CCtrlGroupNewDataPoint
    : public TCtrlGroupNewDataOfKind<CStaticNewDataPoint, CTRL_GROUP_POINT, NewDataKindPoint, ValueChipWidth,
                                     PointChipHeight>
{
public:
    using TCtrlGroupNewDataOfKind::TCtrlGroupNewDataOfKind;
};

class CCtrlGroupNewDataScalar
    : public TCtrlGroupNewDataOfKind<CStaticNewDataScalar, CTRL_GROUP_SCALAR, NewDataKindScalar, ValueChipWidth,
                                     ScalarChipHeight>
{
public:
    using TCtrlGroupNewDataOfKind::TCtrlGroupNewDataOfKind;
};

class CCtrlGroupNewDataSize
    : public TCtrlGroupNewDataOfKind<CStaticNewDataSize, CTRL_GROUP_SIZE, NewDataKindSize, ValueChipWidth,
                                     SizeChipHeight>
{
public:
    using TCtrlGroupNewDataOfKind::TCtrlGroupNewDataOfKind;
};

class CCtrlGroupNewDataRect
    : public TCtrlGroupNewDataOfKind<CStaticNewDataRect, CTRL_GROUP_RECT, NewDataKindRect, ValueChipWidth,
                                     RectChipHeight>
{
public:
    using TCtrlGroupNewDataOfKind::TCtrlGroupNewDataOfKind;
    // Taller for a declared sub-kind above 1.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
};

// Takes matrices of any sub-kind (images too) without a declaration.
class CCtrlGroupNewDataMatrixData
    : public TCtrlGroupNewDataOfKind<CStaticNewDataMatrixData, CTRL_GROUP_MATRIX_DATA, NewDataKindMatrix,
                                     MatrixChipWidth, MatrixChipHeight>
{
public:
    using TCtrlGroupNewDataOfKind::TCtrlGroupNewDataOfKind;
    // Without a declaration drops stay enabled whatever the flag (a creation
    // dialog's matrix takes a dropped matrix's content); with one the flag is
    // set. The previous flag.
    int EnableDrop(int enable) override;
};
