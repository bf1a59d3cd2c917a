#pragma once
// "Package.inf", held in memory by the package object with a reader and
// writer of its own, so that a package never touches the program's settings.
// The dialect: CR LF lines in Windows-1252, "[SECTION]" headers, keys
// compared without regard to case and without trimming blanks round "=",
// ";" comments, and the first section or key of a name is the one used.
#include <QString>
#include <QStringList>
#include <vector>

class InfPaquete {
public:
    // Most lines a file may have when read, and most sections (the end
    // entry takes the hundredth).
    static constexpr int MaxLineas = 1000;
    static constexpr int MaxSecciones = 99;
    // A file larger than this is refused before it is read.
    static constexpr qint64 MaxBytes = 1 << 20;

    // Forgets the held file without saving and holds a new empty one.
    void Nuevo(const QString& ruta);
    // Reads a file (saving the held one first when it changed); 0, or the
    // run-time error number that stopped the reading, nothing then held.
    int Abre(const QString& ruta);
    // Reads the bytes of a file as if from that path (for Abre and for
    // inputs kept in memory); 0 or the error number, nothing then held.
    int Carga(const QByteArray& bytes, const QString& ruta);
    // "" when the section or key is missing.
    QString Lee(const QString& seccion, const QString& clave) const;
    // Sets a value; a write past the limits is dropped without a word, and
    // an equal value changes nothing.
    void Escribe(const QString& seccion, const QString& clave, const QString& valor);
    // Saves when changed (to a temporary name, then renamed), then forgets;
    // 0 or the error number, the held file kept as it was on failure.
    int Cierra();
    // Why the last Cierra failed, in words, where the system told
    // (a full disk, a file at its largest size); empty otherwise.
    const QString& Motivo() const { return motivo_; }
    // Forgets without saving.
    void Reinicia();
    // The file text from the held lines.
    QString Texto(bool blancosAntesDeSecciones) const;

    const QString& Ruta() const { return ruta_; }
    bool Modificado() const { return modificado_; }
    bool Retenido() const { return !ruta_.isEmpty(); }
    int NumLineas() const { return static_cast<int>(lineas_.size()); }
    int NumSecciones() const { return static_cast<int>(secciones_.size()); }
    const QStringList& Lineas() const { return lineas_; }

    // Cuts the first line off a text: it ends at the first CR, which goes
    // with the one character after it; the last line is the rest.
    static QString ExtraeLinea(QString& texto);

private:
    struct Seccion {
        QString nombre;
        int cabecera; // line of the header, from 0
    };
    int BuscaSeccion(const QString& seccion) const;
    // The line of the key in the section, -1 when it has none.
    int BuscaClave(int seccion, const QString& clave) const;
    // First line after the section's last one.
    int FinSeccion(int seccion) const;

    QString ruta_;
    QStringList lineas_;
    std::vector<Seccion> secciones_;
    bool modificado_ = false;
    QString motivo_;
};
