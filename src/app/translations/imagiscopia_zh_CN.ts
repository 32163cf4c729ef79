<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<!-- Only the texts that have a Chinese form: the titles of groups 132, 135,
     140, 141, 145 and 146 read the same in both languages, and so do the texts
     written as Chinese literals in the code. -->
<context>
    <name>FunctionGroupTitles</name>
    <message>
        <source>Image drawing functions</source>
        <translation>图像绘制函数</translation>
    </message>
    <message>
        <source>Matrix operation functions</source>
        <translation>矩阵操作函数</translation>
    </message>
    <message>
        <source>PCA functions</source>
        <translation>PCA函数</translation>
    </message>
    <message>
        <source>SVD functions</source>
        <translation>SVD函数</translation>
    </message>
    <message>
        <source>RNG functions</source>
        <translation>RNG函数</translation>
    </message>
    <message>
        <source>Filter and Convolution functions</source>
        <translation>Filter and Convolution 函数</translation>
    </message>
    <message>
        <source>Image transform functions</source>
        <translation>image transform 函数</translation>
    </message>
    <message>
        <source>Image analysis functions</source>
        <translation>image analysis 函数</translation>
    </message>
    <message>
        <source>Image histograms and templates functions</source>
        <translation>图像histograms and templates函数</translation>
    </message>
    <message>
        <source>Image contour functions</source>
        <translation>图像contour函数</translation>
    </message>
    <message>
        <source>Image background subtraction functions</source>
        <translation>图像背景消除函数</translation>
    </message>
    <message>
        <source>Image keypoints functions</source>
        <translation>图像keypoints函数</translation>
    </message>
    <message>
        <source>Camera models functions</source>
        <translation>图像camera models 函数</translation>
    </message>
    <message>
        <source>Help functions</source>
        <translation>辅助函数</translation>
    </message>
    <message>
        <source>Basic machine learning functions</source>
        <translation>基本machine learning 函数</translation>
    </message>
    <message>
        <source>Statistical model machine learning functions</source>
        <translation>statistical模式machine learning 函数</translation>
    </message>
    <message>
        <source>Apps</source>
        <translation>小应用</translation>
    </message>
</context>
<context>
    <name>CDlgFunctionsCall</name>
    <message>
        <source>Asychronize</source>
        <translation>异步运行</translation>
    </message>
</context>
</TS>
