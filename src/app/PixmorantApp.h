#pragma once
// The application object: start-up in a fixed order (crash dumps first, then
// the profile, the translations and the main frame with its workspace) and
// the end of the run.

#include <QStringList>
#include <memory>

class CMainFrame;

inline const QString CrashDumpPrefix = QStringLiteral("Vistaloom");

class CPixmorantApp
{
public:
    CPixmorantApp();
    ~CPixmorantApp();
    CPixmorantApp(const CPixmorantApp&) = delete;
    CPixmorantApp& operator=(const CPixmorantApp&) = delete;

    // Needs the QApplication. Builds and shows the main frame; with a file in
    // the arguments (after the program) it opens as an image. False when the
    // program must end at once (the frame could not be made, or the file
    // could not be opened).
    bool InitInstance(const QStringList& arguments);
    // After the event loop: what the frame has not released yet goes, and
    // background file removals finish. Returns the exit code given.
    int ExitInstance(int exitCode);

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }

private:
    std::unique_ptr<CMainFrame> m_pMainFrame;
};
