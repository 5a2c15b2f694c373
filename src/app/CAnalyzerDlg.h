#pragma once

#include <string>

#include <QDialog>
#include <QIcon>

class QContextMenuEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The main dialog: the filename field, the output pane and the five buttons.
// It owns FileName and ReportText, exchanges them with its controls and hands
// them to the runs; the analysis itself happens in the driver.
class CAnalyzerDlg : public QDialog {
    Q_OBJECT

public:
    // fileName is what the filename field starts with (empty, or the file the
    // program was started on).
    explicit CAnalyzerDlg(std::string fileName, QWidget* parent = nullptr);

    // What the runs do to the dialog, through its AnalysisView.
    void SetButtonsEnabled(bool enabled);
    void ExchangeToMembers(std::string& fileName, std::string& reportText) const;
    void ExchangeToControls(const std::string& fileName, const std::string& reportText);
    void RepaintPane();
    void ShowMessage(const std::string& text);

    // Exit, Esc and the window's Close command; refused while a run holds the
    // dialog, which is while Exit is disabled.
    void reject() override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    // Data exchange of the dialog's own members with its controls.
    void DoDataExchange(bool toMembers);
    void SetPaneText(const std::string& reportText);

    void OnOK();
    void OnAnalyzeDir();
    void OnBrowse();
    void OnViewFile();
    void OnAbout();

    QPushButton* AnalyzeButton = nullptr;
    std::string FileName;
    std::string ReportText;
    QIcon AppIcon;

    QLineEdit* m_fileNameField = nullptr;
    QPlainTextEdit* m_outputPane = nullptr;
    std::string m_paneBytes;  // the report the pane was last set to
    int m_paneRevision = -1;  // the pane's revision right after that
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_viewFileButton = nullptr;
    QPushButton* m_analyzeDirButton = nullptr;
};
