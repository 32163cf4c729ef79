// The whole road of a run, headless: a declared function, its three forms
// built by the factory, the values a person typed collected, the run, the
// results shown, and the values remembered in the function's ".fps" file.

#include "calls/ArgumentHelpers.h"
#include "calls/FunctionCall.h"
#include "calls/RunArguments.h"
#include "controls/CtrlGroupUnavailable.h"
#include "controls/FunctionForms.h"
#include "form_test_fakes.h"
#include "support/FakeWorkspaceHost.h"
#include "support/FileBytes.h"
#include "support/RecordingDialogService.h"
#include "support/RunOutcomeRecorder.h"
#include "support/TempProgramFolder.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// dst = src * alpha + beta, with an optional mask (a matrix item, whose group
// the data-item layer registers; this layer has none) and a text label.
class CScaleFunction : public IFunctionCall
{
public:
    // The entries are declared in the order RunBody reads them. Each entry's last number is the
    // one written before its name in the saved ".fps" file: alpha 1, mask 2, beta 3, label 4.
    CScaleFunction() : IFunctionCall(2, 0, QStringLiteral("scale"), 0, QStringLiteral("Scales an image."), 0)
    {
        AddDeclared({QStringLiteral("src"), 0x808, 0, 21, 2, 0, CTRL_GROUP_IMAGE, QString(), 0});
        AddDeclared({QStringLiteral("alpha"), 0x1, VARIANT_TYPE_DOUBLE, 0, 0, 0, CTRL_GROUP_NUMBER,
                     QStringLiteral("1"), 1});
        AddDeclared({QStringLiteral("mask"), 0x1001, 0, 21, 0, 0, CTRL_GROUP_MATRIX_DATA, QString(), 2});
        AddDeclared({QStringLiteral("beta"), 0x1, VARIANT_TYPE_INT, 0, 0, 0, CTRL_GROUP_NUMBER, QStringLiteral("0"),
                     3});
        AddDeclared({QStringLiteral("label"), 0x1, VARIANT_TYPE_WCHAR, 0, 0, 0, CTRL_GROUP_TEXT, QString(), 4});
        AddResult({QStringLiteral("dst"), 0xd00, 0, 21, 2, 0, CTRL_GROUP_IMAGE, QString(), 5});
        AddResult({QStringLiteral("sum"), 0x100, VARIANT_TYPE_DOUBLE, 0, 0, 0, CTRL_GROUP_NUMBER, QString(), 6});
        // This runs after every AddDeclared. The forms below take GetInputConfigs and
        // GetDeclaredConfigs and expect one input (src) and four parameters (alpha, mask, beta,
        // label) from them.
        SplitParameterConfigs();
    }
    // This override is a failing stub. The test shows the run went through RunBody instead by
    // checking the label that only RunBody stores.
    int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return -1; }
    int RunBody(CRunContext& context, NamedValues& inputs, NamedValues& parameters, NamedValues& results) override
    {
        // The reads take no names, so each call takes the next declared entry. Matrix, Double,
        // Matrix, Int and Text pair with src, alpha, mask, beta and label, so the reads must keep
        // the declaration order.
        CRunArguments in(*this, inputs, parameters, context);
        const cv::Mat src = in.Matrix();
        const double alpha = in.Double();
        const cv::Mat mask = in.Matrix();
        const int beta = in.Int();
        label = in.Text();
        cv::Mat dst;
        // Depth -1 keeps the 8-bit type, so the result saturates at 255. With the test's 10, 2.5
        // and 3, each pixel becomes 28.
        src.convertTo(dst, -1, alpha, beta);
        // The mask comes in null in this test and must read as empty, as the expected 28s and the
        // sum of 168 show. A given mask sets to 0 every pixel where the mask is 0.
        if (!mask.empty())
            dst.setTo(0, mask == 0);
        AddMatrixImageResult(dst, results);
        // This is an unnamed second result. Six pixels of 28 give 168, which the second results
        // group shows as "168.000000".
        results.emplace_back(QString(), CVariantValue(cv::sum(dst)[0]));
        return 0;
    }

    // The label is kept on the object so the test can check, after the run, which text the run
    // received.
    QString label;
};

// Selecting all first makes the typed text replace whatever the box holds instead of adding to it.
// The ASSERT ends only this helper, not the test.
void Type(ICtrlGroupParameter* group, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(group->GetMainControl());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

TEST(FunctionRunPath, DeclarationsToFormsToRunToResultsToSavedParameters)
{
    // Everything is built anew inside the loop. The synchronous round (0) and the asynchronous one
    // (1) share no forms, folder, function or remembered values.
    for (const int asynchronous : {0, 1}) {
        SCOPED_TRACE(asynchronous);
        TempProgramFolder folder;
        ASSERT_TRUE(folder.isValid());
        ScopedFakeDataMakers makers{CTRL_GROUP_IMAGE};  // the picture groups of the layer above
        RecordingDialogService dialogs;
        FakeWorkspaceHost workspace;
        CScaleFunction function;
        FakeFunctionCallHost host;
        auto* inputs = new CFormParametersCollectForInputs(&host);
        auto* parameters = new CFormParametersCollectForParameters(&host);
        auto* results = new CFormParametersCollectForResults(&host);
        for (CFormParametersCollect* form : {static_cast<CFormParametersCollect*>(inputs),
                                             static_cast<CFormParametersCollect*>(parameters),
                                             static_cast<CFormParametersCollect*>(results)})
            form->setGeometry(0, 0, 430, 600);

        // The forms as the function-call dialog builds them.
        inputs->BuildGroups(function.GetInputConfigs(), PARAMETER_FLAG_INPUT, 0, 1, &function);
        // Index 1 of this form is the mask, and no matrix-data maker is registered at this layer,
        // so it becomes an unavailable group. That leaves alpha, beta and label at 0, 2 and 3, the
        // indexes that Type and the checks below use.
        parameters->BuildGroups(function.GetDeclaredConfigs(), PARAMETER_FLAG_PARAMETER, 0x108, 1, &function);
        results->BuildGroups(function.GetResultConfigs(), 0x102, 0, 0, &function);
        ASSERT_EQ(inputs->GetGroups().size(), 1u);
        ASSERT_EQ(parameters->GetGroups().size(), 4u) << "the mask keeps its place";
        ASSERT_EQ(results->GetGroups().size(), 2u);
        EXPECT_NE(dynamic_cast<CCtrlGroupParameterUnavailable*>(parameters->GetGroups()[1]), nullptr);
        EXPECT_EQ(parameters->GetGroups()[1]->GetTitleText(), QStringLiteral("mask"));

        // What a person does: an image into the input, numbers and a label typed.
        CNewDataMatrixImage image;
        image.SetName(QStringLiteral("lena"));
        image.SetValue(cv::Mat(2, 3, CV_8UC1, cv::Scalar(10)));
        CVariantValue carried;
        // The group is handed the address of image, which lives inside this loop. The group's
        // value is reset at the end, before its form is deleted, while image still exists.
        carried.SetObjectPointer(&image);
        inputs->GetGroups()[0]->ShowValue(carried, 1, 0);
        // The title joins the declared name and the item's name.
        EXPECT_EQ(inputs->GetGroups()[0]->GetTitleText(), QStringLiteral("src - lena"));
        Type(parameters->GetGroups()[0], QStringLiteral("2.5"));
        Type(parameters->GetGroups()[2], QStringLiteral("3"));
        Type(parameters->GetGroups()[3], QStringLiteral("run one"));

        // Run: parameters first, then inputs, as the dialog collects them.
        NamedValues in, params, out;
        ASSERT_EQ(parameters->CollectValues(params), 0);
        ASSERT_EQ(inputs->CollectValues(in), 0);
        ASSERT_EQ(params.size(), 4u);
        EXPECT_EQ(params[1].m_value.GetType(), VARIANT_TYPE_NULL) << "the empty mask, in its place";
        EXPECT_EQ(params[2].m_value.GetInt(), 3);
        RunOutcomeRecorder completion;
        const int started = function.RunFunction(in, params, out, asynchronous, &completion);
        if (asynchronous) {
            ASSERT_EQ(started, FUNCTION_RUN_ASYNCHRONOUS);
            // The asynchronous run reports through the recorder. qWaitFor keeps processing events
            // for up to 5000 ms until an outcome arrives, and the results are then taken from that
            // outcome rather than from out.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !completion.outcomes.empty(); }, 5000));
            ASSERT_EQ(function.GetThreadExitCode(), 0) << function.GetErrorText().toStdString();
            out = std::move(completion.outcomes[0].results);
        } else {
            ASSERT_EQ(started, 0) << function.GetErrorText().toStdString();
        }
        EXPECT_EQ(function.label, QStringLiteral("run one"));

        // The results form shows the new image and the number.
        results->ShowResults(out);
        auto* dst = dynamic_cast<CNewDataMatrixImage*>(results->GetGroups()[0]->GetHeldItem());
        ASSERT_NE(dst, nullptr);
        EXPECT_EQ(dst->GetName(), QStringLiteral("dst"));
        EXPECT_EQ(dst->GetValue().at<uchar>(1, 2), 28);  // 10 * 2.5 + 3
        auto* sum = qobject_cast<QLineEdit*>(results->GetGroups()[1]->GetMainControl());
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(sum->text(), QStringLiteral("168.000000"));

        // Remembered after the run and written at close.
        function.RememberParameterValues(params);
        const QString functions = folder.filePath(QStringLiteral("functions"));
        ASSERT_TRUE(QDir().mkpath(functions));
        ASSERT_EQ(function.SaveToFile(functions), 0);
        // The file is UTF-16LE. Its first line is the key "Asychronous" with 0 in both rounds,
        // then one line per parameter holding its number, name and text, separated by tabs. Lines
        // are joined by newlines with none after the last, and the empty mask keeps its line with
        // an empty value.
        EXPECT_EQ(ReadBytes(functions + QStringLiteral("/scale.fps")),
                  Utf16Le(QStringLiteral("Asychronous\t0\n1\talpha\t2.5\n2\tmask\t\n3\tbeta\t3\n4\tlabel\trun one")));

        // A second showing of the parameters form offers the remembered values, each in its place.
        parameters->ResetGroups();
        // The form is rebuilt with the same arguments as the first time, so only the remembered
        // values can make the collected values differ.
        parameters->BuildGroups(function.GetDeclaredConfigs(), PARAMETER_FLAG_PARAMETER, 0x108, 1, &function);
        NamedValues again;
        ASSERT_EQ(parameters->CollectValues(again), 0);
        ASSERT_EQ(again.size(), 4u);
        EXPECT_EQ(again[0].m_value.GetDouble(), 2.5);
        EXPECT_EQ(again[2].m_value.GetInt(), 3);
        EXPECT_EQ(again[3].m_value.GetText(), QStringLiteral("run one"));

        delete results;
        delete parameters;
        // This clears the input group's hold on the loop-local image before the inputs form is
        // deleted.
        inputs->GetGroups()[0]->SetValue(CVariantValue());
        delete inputs;
    }
}

} // namespace
