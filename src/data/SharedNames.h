// Text constants shared by many source files: option keys of parameter
// declarations, type names of the data sub-kinds, file-dialog filters, store
// separators and fixed names. Each is defined exactly once, here.
//
// They are inline variables so that a static object of another source file
// defined after this include is initialised after them.
#pragma once

#include <QString>

// Option keys: the name of each constant is also its value.
#define IMAGISCOPIA_OPTION_KEY(key) inline const QString key = QStringLiteral(#key);

IMAGISCOPIA_OPTION_KEY(PARAMETER_TITLE_TEXT)
IMAGISCOPIA_OPTION_KEY(PARAMETER_TITLE_SUB_CONFIG)
IMAGISCOPIA_OPTION_KEY(PARAMETER_TAIL_TEXT)
IMAGISCOPIA_OPTION_KEY(PARAMETER_TAIL_SUB_CONFIG)
IMAGISCOPIA_OPTION_KEY(PARAMETER_GROUP_READONLY)
IMAGISCOPIA_OPTION_KEY(PARAMETER_GROUP_TITLE_POSITION)
IMAGISCOPIA_OPTION_KEY(PARAMETER_GROUP_SHAPE_CHANGED_LISTENER)
IMAGISCOPIA_OPTION_KEY(PARAMETER_GROUP_SHAPE_REGION_LISTENER)
IMAGISCOPIA_OPTION_KEY(TEXT_MAX_LENGTH)
IMAGISCOPIA_OPTION_KEY(TEXT_FORMAT)
IMAGISCOPIA_OPTION_KEY(TEXT_READONLY)
IMAGISCOPIA_OPTION_KEY(NUMBER_TYPE)
IMAGISCOPIA_OPTION_KEY(NUMBER_PRECISION)
IMAGISCOPIA_OPTION_KEY(NUMBER_MAX_DIGITAL)
IMAGISCOPIA_OPTION_KEY(NUMBER_BE_SIGNED)
IMAGISCOPIA_OPTION_KEY(NUMBER_MIN_VALUE)
IMAGISCOPIA_OPTION_KEY(NUMBER_MAX_VALUE)
IMAGISCOPIA_OPTION_KEY(MATRIX_ROWS)
IMAGISCOPIA_OPTION_KEY(MATRIX_COLUMNS)
IMAGISCOPIA_OPTION_KEY(MATRIX_DATA_TYPE)
IMAGISCOPIA_OPTION_KEY(MATRIX_SHOW_MODE)
IMAGISCOPIA_OPTION_KEY(MATRIX_SHOW_SIZE_WIDTH)
IMAGISCOPIA_OPTION_KEY(MATRIX_SHOW_SIZE_HEIGHT)
IMAGISCOPIA_OPTION_KEY(MATRIX_SHOW_CELL_WIDTH)
IMAGISCOPIA_OPTION_KEY(MATRIX_SHOW_CELL_HEIGHT)
IMAGISCOPIA_OPTION_KEY(MATRIX_CHANNELS)
IMAGISCOPIA_OPTION_KEY(MATRIX_FOR_SCALAR)
IMAGISCOPIA_OPTION_KEY(MATRIX_VIEW_LISTENER)
IMAGISCOPIA_OPTION_KEY(MATRIX_SHOW_TITLE)
IMAGISCOPIA_OPTION_KEY(COMBO_OPTION_NAME_VALUES)
IMAGISCOPIA_OPTION_KEY(MULTI_CHECKBOX_OPTION_NAME_VALUES)
IMAGISCOPIA_OPTION_KEY(MULTI_CHECKBOX_LINE_OPTION_COUNT)
IMAGISCOPIA_OPTION_KEY(MULTI_CHECKBOX_CHECK_WIDTH)
IMAGISCOPIA_OPTION_KEY(FILE_PATH_FILTER)
IMAGISCOPIA_OPTION_KEY(FILE_READ_FLAG)
IMAGISCOPIA_OPTION_KEY(SELECT_FOLDER_FLAG)
IMAGISCOPIA_OPTION_KEY(IMAGE_FIT_MODE)

#undef IMAGISCOPIA_OPTION_KEY

// Type names indexed by sub-kind; element 0 is the family name or empty.
inline const QString PointTypeNames[] = {
    QString(),
    QStringLiteral("cv::Point2i"), QStringLiteral("cv::Point2f"), QStringLiteral("cv::Point2d"),
    QStringLiteral("cv::Point3i"), QStringLiteral("cv::Point3f"), QStringLiteral("cv::Point3d"),
};
inline const QString ScalarTypeNames[] = {
    QString(),
    QStringLiteral("cv::Scalar(INT)"), QStringLiteral("cv::Scalar(FLOAT)"), QStringLiteral("cv::Scalar(DOUBLE)"),
};
inline const QString SizeTypeNames[] = {
    QString(),
    QStringLiteral("cv::Size2i"), QStringLiteral("cv::Size2f"), QStringLiteral("cv::Size2d"),
};
inline const QString RectTypeNames[] = {
    QString(),
    QStringLiteral("cv::Rect2i"), QStringLiteral("cv::Rect2f"), QStringLiteral("cv::Rect2d"),
    QStringLiteral("cv::RotatedRect"),
};
inline const QString MatrixTypeNames[] = {
    QStringLiteral("cv::Mat"), QStringLiteral("cv::Mat as data"), QStringLiteral("cv::Mat as image"),
};
inline const QString ClassifierTypeNames[] = {
    QStringLiteral("Classifier"),
    QStringLiteral("cv::ml::NormalBayesClassifier"), QStringLiteral("cv::ml::DTrees"),
    QStringLiteral("cv::ml::Boost"), QStringLiteral("cv::ml::RTrees"), QStringLiteral("cv::ml::EM"),
    QStringLiteral("cv::ml::KNearest"), QStringLiteral("cv::ml::ANN_MLP"), QStringLiteral("cv::ml::SVM"),
};
inline const QString ObjectDetectorTypeNames[] = {
    QStringLiteral("object detection"), QStringLiteral("cv::CascadeClassifier"),
    QStringLiteral("cv::dpm::DPMDetector"),
};
inline const QString DetectorSampleTypeNames[] = {
    QStringLiteral("detector data"), QStringLiteral("sample data"), QStringLiteral("vector data"),
    QStringLiteral("backgound data"),
};

// File-dialog filters in the MFC syntax: "text|patterns|...||".
inline const QString ImageFileFilter = QStringLiteral(
    "Jpeg file(*.jpg)|*.jpeg|Tiff file(*.tif)|*.tif;*.tiff|png file(*.png)|*.png|bmp file(*.bmp)|*.bmp|"
    "ppm file(*.ppm)|*.ppm||");
inline const QString VideoFileFilter = QStringLiteral(
    "Avi file(*.avi)|*.avi|Mpeg file(*.mp4)|*.mp4|Mkv file(*.mkv)|*.mkv|All Files (*.*)|*.*||");
inline const QString XmlFileFilter = QStringLiteral("xml file(*.xml)|*.xml|All Files (*.*)|*.*||");

// Separators of the data family index files.
inline const QString DataRecordEnd = QStringLiteral("\r\n");
inline const QString DataFieldSeparator = QStringLiteral("\t");

// Saved-parameter files.
inline const QString SavedParameterExtension = QStringLiteral(".fps");
inline const QString SavedParameterLineEnd = QStringLiteral("\n");
inline const QString SavedParameterFieldSeparator = QStringLiteral("\t");

// Marks an optional parameter's caption and separates a caption from an item name.
inline const QString OptionalMark = QStringLiteral("-");

// Clipboard format of a workspace tree node in drag and drop.
inline const QString TreeNodeClipboardFormat = QStringLiteral("Function_tree_node");
