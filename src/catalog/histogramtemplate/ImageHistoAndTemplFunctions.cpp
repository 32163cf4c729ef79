/*
 * Adds the group's five functions to the registrar in this order: calchist, comparehist, emd,
 * calcbackproject, matchtemplate.
 */
#include "catalog/histogramtemplate/ImageHistoAndTemplFunctions.h"

#include "catalog/histogramtemplate/HistogramFunctions.h"
#include "catalog/histogramtemplate/EmdAndTemplateMatchFunctions.h"

void CImageHistoAndTemplFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CImageHistoAndTemplCalcHist>();
    registrar.Add<CImageHistoAndTemplCompareHist>();
    registrar.Add<CImageHistoAndTemplEMD>();
    registrar.Add<CImageHistoAndTemplCalcBackProject>();
    registrar.Add<CImageHistoAndTemplMatchTemplate>();
}
