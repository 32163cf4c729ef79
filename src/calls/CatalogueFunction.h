#pragma once
// A catalogue function: its class names the function, describes it, declares
// its rows and runs its body; the kit does the rest.
//
//   class CMatrixAbs final : public TCatalogueFunction<CMatrixAbs> {
//   public:
//       using TCatalogueFunction::TCatalogueFunction;
//       static constexpr const char16_t* Name = u"abs";
//       static constexpr const char16_t* Description = u"";
//       static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_abs")};
//       int Run(CRunArguments& in, CRunResults& out)
//       {
//           const cv::Mat src = in.Matrix();
//           cv::Mat dst = cv::abs(src);
//           return out.Matrix(dst);
//       }
//   };
//
// The body reads its values through the checked cursor, one read per
// statement, and appends its results in the order of the result list. A body
// that throws or returns a negative number hands back no results.

#include "calls/CatalogueDeclarations.h"
#include "calls/FunctionCall.h"
#include "calls/RunArguments.h"
#include "calls/RunResults.h"

#include <QString>

template <class Derived>
class TCatalogueFunction : public IFunctionCall
{
public:
    TCatalogueFunction(int groupCode, int index, const QString& name, int spare, const QString& description,
                       int asynchronous)
        : IFunctionCall(groupCode, index, name, spare, description, asynchronous)
    {
    }

    // Headless runs (tests, benchmarks) go through the same boundary checks as
    // the dialog's runs, minus the exception handling of the run boundary.
    int FunctionExcute(NamedValues& inputs, NamedValues& parameters, NamedValues& results) override
    {
        CRunContext context;
        const int result = RunBody(context, inputs, parameters, results);
        if (context.HasErrorText())
            SetErrorText(context.GetErrorText());
        return result;
    }

    int RunBody(CRunContext& context, NamedValues& inputs, NamedValues& parameters, NamedValues& results) override
    {
        CRunArguments in(*this, inputs, parameters, context);
        CRunResults out(results, context, GetName());
        const int result = static_cast<Derived*>(this)->Run(in, out);
        if (result >= 0)
            out.Commit();
        return result;
    }
};
