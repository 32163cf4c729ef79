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
<context>
    <name>CToolBarCustomization</name>
    <message>
        <source>Customize...</source>
        <translation>自定义...</translation>
    </message>
    <message>
        <source>Toolbar %1</source>
        <translation>工具栏 %1</translation>
    </message>
    <message>
        <source>No more than 10 user toolbars can be made.</source>
        <translation>最多只能创建 10 个用户工具栏。</translation>
    </message>
    <message>
        <source>All commands</source>
        <translation>所有命令</translation>
    </message>
</context>
<context>
    <name>CDlgCustomizeToolBars</name>
    <message>
        <source>Customize</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>To add a command to a toolbar, drag it from this list onto the toolbar. Drag a button off a toolbar to remove it.</source>
        <translation>要向工具栏添加命令，请将命令从此列表拖到工具栏上。将按钮拖离工具栏即可删除它。</translation>
    </message>
    <message>
        <source>Categories:</source>
        <translation>类别:</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>命令:</translation>
    </message>
    <message>
        <source>Button appearance...</source>
        <translation>按钮外观...</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Toolbars:</source>
        <translation>工具栏:</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>重命名...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Toolbars</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>New Toolbar</source>
        <translation>新建工具栏</translation>
    </message>
    <message>
        <source>Toolbar name:</source>
        <translation>工具栏名称:</translation>
    </message>
    <message>
        <source>Rename Toolbar</source>
        <translation>重命名工具栏</translation>
    </message>
    <message>
        <source>Own image</source>
        <translation>自身图像</translation>
    </message>
    <message>
        <source>User image %1</source>
        <translation>用户图像 %1</translation>
    </message>
</context>
<!-- The pinned-away panes' title buttons (a widget without a context of
     its own) and the document tabs. -->
<context>
    <name>QWidget</name>
    <message>
        <source>Auto Hide</source>
        <translation>自动隐藏</translation>
    </message>
    <message>
        <source>Dock</source>
        <translation>停靠</translation>
    </message>
    <message>
        <source>Float</source>
        <translation>浮动</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>CDocumentTabs</name>
    <message>
        <source>Open documents</source>
        <translation>打开的文档</translation>
    </message>
</context>
</TS>
