#pragma once
// Small windows that show each owner-drawn widget at work, wired the way the
// program's windows wire them. Used by the tests and to look at the widgets.
#include "platform/PictureBox.h"
#include "ui/CFlexBar.h"
#include "ui/COwnerDrawnGrid.h"
#include "ui/cDirFileBox.h"
#include "ui/cImageSelect.h"
#include "ui/cOwnerDrawnList.h"
#include "ui/cPestanas.h"
#include "ui/cScroll.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

// A 16 × 16 icon for each kind of browser entry (0 to 8).
QImage IconoDeMuestra(int codigo);

class DemoLista : public QWidget {
public:
    explicit DemoLista(int elementos = 30, QWidget* padre = nullptr);
    PictureBox* caja;
    QScrollBar* barra;
    QLabel* estado;
    cOwnerDrawnList lista;
};

class DemoScroll : public QWidget {
public:
    explicit DemoScroll(QWidget* padre = nullptr);
    PictureBox* caja;
    QLabel* estado;
    QTimer* reloj;
    cScroll scroll;
};

class DemoCabecera : public QWidget {
public:
    explicit DemoCabecera(QWidget* padre = nullptr);
    PictureBox* caja;
    CFlexBar barra;
};

class DemoRejilla : public QWidget {
public:
    explicit DemoRejilla(QWidget* padre = nullptr);
    PictureBox* marco;
    PictureBox* cabecera;
    PictureBox* lista;
    QScrollBar* barra;
    QLabel* estado;
    COwnerDrawnGrid grid;
};

class DemoPestañas : public QWidget {
public:
    explicit DemoPestañas(QWidget* padre = nullptr);
    PictureBox* caja;
    QLabel* estado;
    cPestañas tabs;
};

class DemoMarcos3D : public QWidget {
public:
    explicit DemoMarcos3D(QWidget* padre = nullptr);
    PictureBox* caja;
    QLabel* etiqueta;
    QLineEdit* texto;
    QPushButton* boton;
};

class DemoMiniaturas : public QWidget {
public:
    // Each entry: caption and file.
    explicit DemoMiniaturas(const QList<QPair<QString, QString>>& imagenes, QWidget* padre = nullptr);
    PictureBox* marco;
    PictureBox* caja;
    QScrollBar* barra;
    QLabel* estado;
    cImageSelect sel;
};

class DemoExplorador : public QWidget {
public:
    explicit DemoExplorador(const QString& ruta, const QString& filtro = QStringLiteral("*"),
                            QWidget* padre = nullptr);
    PictureBox* caja;
    QScrollBar* barra;
    QLabel* estado;
    cDirFileBox box;
};
