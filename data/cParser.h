#pragma once
// Rewrites statements written in the Access dialect for the back end of a
// database, keeps the column table of a recordset and builds column and
// index definitions.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class cField;
class cIndex;

class cParser {
public:
    // Options, set by the owner (cDatabase::SetOptions copies them).
    QString IndexField;
    QString DescField;
    bool RenameDescField = false;
    bool BackslashEscapes = false;
    int DateFormat = 0;
    int DatasourceType = 0;

    // --- statement rewriting ---
    QString ParseSQL(const QString& sql, bool Clausula) const;
    QString ParseFieldList(const QString& FieldList) const;
    QString ParseDate(const QString& fecha) const;
    // Position (from 1) of the whole word What in texto from inicio, 0 when absent.
    static int InStrWord(int inicio, const QString& texto, const QString& What, int Compare);

    // --- column table of a recordset ---
    // Filled from the translated query and the engine's column names.
    void ProcessQuery(const QString& sqlTraducida, const QStringList& nombresColumnas,
                      const std::vector<std::shared_ptr<cField>>& campos);
    // The same table, as ProcessQuery gave it before for the same text and names.
    void AdoptaColumnas(const QStringList& calificadores, const QStringList& nombres,
                        const std::vector<std::shared_ptr<cField>>& campos);
    int FieldCount() const { return static_cast<int>(nombres_.size()); }
    // Column by position (1..N); nullptr when out of range.
    std::shared_ptr<cField> Field(int i) const;
    // Column by name, "qualifier.name" or position text; nullptr when absent.
    std::shared_ptr<cField> FieldByName(const QString& nombre) const;
    const QStringList& Calificadores() const { return calificadores_; }
    const QStringList& Nombres() const { return nombres_; }

    // --- definitions ---
    QString BuildFieldDef(const cField& campo) const;
    QString BuildIndexDef(const cIndex& indice) const;

private:
    static bool IsSqlWordChar(const QString& texto);
    static QString ReplaceWord(const QString& texto, const QString& palabra, const QString& reemplazo, bool completa);
    QString ParseOrderBy(const QString& texto) const;
    QString ParseDropStatement(const QString& texto) const;
    // Appends the rewritten input to salida; true when an ORDER BY or DROP
    // ended the walk. The head of a statement takes only the renaming,
    // literal and date rules.
    bool Escanea(QString& salida, const QString& entrada, bool alterTable, bool cabeza) const;

    QStringList calificadores_;
    QStringList nombres_;
    std::vector<std::shared_ptr<cField>> campos_;
};
