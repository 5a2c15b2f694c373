#pragma once

#include <QDialog>

// The About box: the icon, the program's name and version, and OK.
class CAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit CAboutBox(QWidget* parent);
};
