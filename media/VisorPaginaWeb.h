#pragma once
// The page view of the books windows ("wbPag"): shows a local HTML file or
// picture in place, "about:blank" as an empty page, and a web address as a
// short local page with a link that opens it in the desktop's browser.
// Anything else (another scheme, a path of another system, a missing file)
// shows that the page cannot be shown. Links inside a page follow the same
// rule.
#include <QTextBrowser>

class VisorPaginaWeb : public QTextBrowser {
    Q_OBJECT
public:
    explicit VisorPaginaWeb(QWidget* padre = nullptr);

    // Starts showing the location; never fails.
    void Navigate(const QString& ubicacion);
    // The last location asked for, exactly as given.
    QString LocationURL() const { return ubicacion_; }
    void Move(int izquierda, int arriba, int ancho, int alto) { setGeometry(izquierda, arriba, ancho, alto); }
    int Top() const { return y(); }

    // How many times Navigate ran (for the checks of the windows).
    int Navegaciones() const { return navegaciones_; }
    // What the view shows now.
    enum class Contenido { Vacio, Local, Internet, Imposible };
    Contenido Muestra() const { return contenido_; }

    // Opens an address in the desktop's browser; replaceable by the checks.
    static std::function<bool(const QString&)>& AbreDireccion();

protected:
    QVariant loadResource(int tipo, const QUrl& nombre) override;

private:
    void AlPulsarEnlace(const QUrl& enlace);
    void MuestraImposible(const QString& ubicacion);
    void MuestraArchivo(const QString& ruta);

    QString ubicacion_;
    QString carpeta_; // folder of the local file shown, for its links and pictures
    int navegaciones_ = 0;
    Contenido contenido_ = Contenido::Vacio;
};
