#pragma once
// The settings-file engine shared by the module IniFilePlus (one file for the
// whole program) and the class CIniFilePlus (one file per instance).
//
// The dialect: Windows-1252 text of sections ("[NAME]", upper-cased) holding
// key lines ("key=value"), ";" comments and other lines kept as they are.
// Keys and section names compare without regard to case. At most 10000 lines
// and 999 sections: room for the whole plug-in list beside every setting. The whole file is held in memory and
// rewritten, CR LF, with an empty line before each section (and before a first
// line that would read as a wide-character mark), only when it changed.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class NucleoIni {
public:
    static constexpr int MaxLineas = 10000;
    static constexpr int MaxSecciones = 999;
    // Larger files are refused with error 7 (and kept aside) unread.
    static constexpr qint64 MaxBytes = 32 * 1024 * 1024;

    // Forgets everything without writing.
    void Vacia();
    // Empties the state and loads the file. 0, or the error number: 53 file
    // not found, 76 folder not found, 9 over the limits, 7 too large, 321 not
    // text (NUL bytes, a wide-character file)… A file that exists
    // but cannot be loaded is renamed aside (see ArchivoApartado) so that
    // whatever replaces it cannot overwrite it.
    // Without apartar, a file that cannot be loaded stays where it is.
    std::int16_t Carga(const QString& ruta, bool apartar = true);
    // Writes the text to the file, atomically: the old file stays whole until
    // the new one is complete. A new file is the user's alone; with privado
    // an existing one becomes so too. 0 or the error number; sistema gets
    // the system's error number of a failure (0 when it gave none).
    std::int16_t Escribe(const QString& ruta, bool privado = false, int* sistema = nullptr) const;

    QString Lee(const QString& seccion, const QString& clave) const;
    bool Existe(const QString& seccion, const QString& clave) const;
    struct Clave {
        QString seccion; // upper case
        QString clave; // as written
        QString valor;
    };
    // Every key line, in file order.
    std::vector<Clave> Claves() const;
    // False when the file is full and the key could not be added.
    bool Pon(const QString& seccion, const QString& clave, const QString& valor);
    // The same as Pon for each, in turn, in time linear in the file and the
    // list (a save of thousands of keys). Keys that do not fit are left out.
    void PonVarias(const std::vector<Clave>& claves);
    // What Lee answers for every key it finds, under Indice(seccion, clave).
    QHash<QString, QString> Valores() const;
    static QString Indice(const QString& seccion, const QString& clave);
    // Lines of a section that are not comments, counted from 1.
    QString Linea(const QString& seccion, int numero) const;
    void PonLinea(const QString& seccion, int numero, const QString& linea);
    // -1 when the section is missing.
    std::int16_t NumLineas(const QString& seccion) const;

    // The file's text as it is written.
    QString Texto() const;

    QString ruta;
    bool cambiado = false;
    std::int16_t NumSecciones() const { return static_cast<std::int16_t>(secciones_.size()); }
    std::int16_t NumLineasTotal() const { return static_cast<std::int16_t>(lineas_.size()); }
    // Where the last file that could not be loaded was put; "" when none.
    const QString& ArchivoApartado() const { return apartado_; }

    // Upper case as the ANSI code page has it: a letter whose capital is not in
    // Windows-1252 (or is more than one letter) stays as it is.
    static QString Mayusculas(const QString& texto);

private:
    struct Seccion {
        QString nombre;   // upper case
        int cabecera = 0; // index of its header in lineas_
    };

    int BuscaSeccion(const QString& seccion) const;
    // Index past the section's last line.
    int FinSeccion(int s) const;
    int BuscaClave(int s, const QString& clave) const;
    int IndiceLinea(int s, int numero) const;
    void Aparta(const QString& ruta);
    template <typename F>
    void ParaCadaClaveVista(F&& f) const;

    QStringList lineas_;
    std::vector<Seccion> secciones_;
    QString apartado_;
};
