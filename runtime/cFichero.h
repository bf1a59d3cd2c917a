#pragma once
// Card files: a list of named entries ("cards"), each with a text, where
// several entries may share one text and one nameless entry holds the file's
// main text. The locale files ".fc" are card files, one card per form or
// module. The whole file is held in memory in two fixed tables.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

class QIODevice;

class cFichero {
public:
    // Slots 1..kMaxFichas of each table are used; slot 0 never is.
    static constexpr int kMaxFichas = 5000;
    // Width of the length fields: names up to 99 characters, texts up to 99999.
    static constexpr int kAnchoCuenta = 5;
    static constexpr int kAnchoNombre = 2;
    static constexpr int kAnchoTexto = 5;

    cFichero();

    // Reads the card file at the path whole. On any failure the engine is left
    // with an empty file and no name (IsOpenFile is false); nothing is raised.
    bool OpenFile(const QString& ruta);
    bool IsOpenFile() const { return !nombreArchivo_.isEmpty(); }
    // The entry with that name, capitals ignored; " <Ficha principal>" or the
    // empty name reach the nameless entry. -1 when there is none.
    std::int16_t SrchNtry(const QString& nombre) const;
    // The entry's text; an alias yields the text it shares. Error 9 for a
    // number that is no entry.
    QString GetTxt(std::int16_t entrada) const;
    void CloseFile();
    // Starts an empty file in memory whose main text is the title in capitals.
    bool NewFile(const QString& titulo);

    const QString& NombreArchivo() const { return nombreArchivo_; }

    // Writes entries in the card-file layout (the main text first, then each
    // named entry; a text starting with "@@" is written as an alias). For
    // tools and tests: the programs never write locale files.
    struct Ficha {
        QString nombre;
        QString texto;
    };
    static QByteArray Compone(const QString& textoPrincipal, const std::vector<Ficha>& fichas);

private:
    struct Entrada {
        QString nombre;
        std::int16_t texto = 0;
        std::int16_t siguiente = -1;
    };
    struct Texto {
        QString texto;
        std::int16_t siguienteLibre = -1;
    };

    void InitCardTables();
    int AllocCardEntry();
    int AllocCardText();
    void NewCard(const QString& titulo);
    void ReadCardFile(const QString& ruta);
    void LeeFichas(QIODevice& f);
    std::int16_t BuscaDesde(std::int16_t inicio, const QString& nombre) const;

    QString nombreArchivo_;
    std::vector<Entrada> entradas_;
    std::vector<Texto> textos_;
    std::int16_t cabeza_ = -1;       // chain of entries in use, newest first
    std::int16_t libreEntrada_ = -1; // first free entry slot
    std::int16_t libreTexto_ = -1;   // first free text slot
};
