#pragma once
// The message boxes and file and folder dialogs of the program, shown with Qt.

class IDialogService;

// The Qt service; it refuses (answers as cancelled) off the UI thread of a QApplication.
IDialogService& GetQtDialogService();
// Makes the Qt service the default one (SetDefaultDialogService); the application calls it at start-up.
void InstallQtDialogService();
