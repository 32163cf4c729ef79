#pragma once
// The control codes: which control group a declaration or a creation record
// asks for. The declarations of the function catalogue, the creation records
// of the data families and the control-group factory speak of the same codes,
// so they live here, below all three.

enum ECtrlGroupCode : int {
    CTRL_GROUP_DERIVE = 0,  // resolved by the forms (ResolveCtrlGroupCode), never made
    CTRL_GROUP_TEXT = 1,
    CTRL_GROUP_NUMBER = 2,
    CTRL_GROUP_MATRIX = 3,
    CTRL_GROUP_OPTION_LIST = 4,
    CTRL_GROUP_CHECK_BOX = 5,
    CTRL_GROUP_MULTI_CHECK_BOX = 6,
    CTRL_GROUP_ARRAY = 7,
    CTRL_GROUP_FILE_PATH = 8,
    CTRL_GROUP_SAMPLE_DATA_ARRAY = 10,
    CTRL_GROUP_SEPARATOR = 15,
    CTRL_GROUP_POINT = 17,
    CTRL_GROUP_SCALAR = 18,
    CTRL_GROUP_SIZE = 19,
    CTRL_GROUP_RECT = 20,
    CTRL_GROUP_IMAGE = 21,
    CTRL_GROUP_MATRIX_DATA = 22,
    CTRL_GROUP_VIDEO = 24,
    CTRL_GROUP_ARRAY_DATA = 25,
    CTRL_GROUP_STAT_MODEL = 26,
    CTRL_GROUP_OBJECT_DETECTOR = 27,
    CTRL_GROUP_DETECTOR_SAMPLE = 28,
    CTRL_GROUP_COMPOSE_RECT = 256,
    CTRL_GROUP_COMPOSE_POINT = 257,
    CTRL_GROUP_POLY_MATRIX = 512,
    CTRL_GROUP_POLY_SINGLE_MATRIX = 513,
    CTRL_GROUP_POLY_3D_MATRIX = 514,
};
