#pragma once
// A listing: a printed table of database records with a title, its fields
// (which are printed, in which order, how wide, how aligned) and the order of
// the records. Built in code for one command, shown in the layout editor and
// printed through cListado.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

class cListado;
class cRecordset;
class DestinoImpresion;
class SuperficieDibujo;

class cInformeCampo {
public:
    QString Nombre;
    QString NombrePantalla;
    double Ancho = 1440;          // twips
    std::int16_t Alineacion = 0;  // 0 left, 1 right, 2 centred
    bool Incluir = true;
    std::int16_t Decimales = 3;
};

class cInforme {
public:
    cInforme();
    ~cInforme();

    QString Titulo = QStringLiteral("Informe");
    QString Tabla;
    QString SQL;
    QString CampoOrden;

    std::int32_t BuscarCampo(const QString& nombre) const;
    // Positions from 0; outside them, runtime error 9.
    cInformeCampo& Campos(std::int32_t posicion);
    std::int32_t CamposCount() const { return std::int32_t(campos_.size()); }
    void IntercambiarCampos(std::int32_t p);
    void MoverCampo(const QString& nombre, std::int32_t p);
    void NuevoCampo(const QString& nombre, double ancho, std::int16_t alineacion, const QString& nombrePantalla = {},
                    bool incluir = true);

    // On a picture box or any other surface (cleared first when it can be).
    void Imprimir(SuperficieDibujo& out);
    // On a printer: one document, a page after another as the table needs;
    // a failure half-way discards the document and goes on to the caller.
    void Imprimir(DestinoImpresion& impresora);

    // The tabular printout of the last print.
    cListado* Listado() const { return listado_.get(); }

    // The query sorted by the field, replacing any sort clause it had.
    static QString PoneOrdenSQL(const QString& sql, const QString& campo);
    // The printed text of a field in the current record.
    static QString TextoCampo(cRecordset& rs, const cInformeCampo& campo);
    // The printed text of one value of a column of that type.
    static QString TextoValor(const QString& nombre, const QVariant& valor, int tipo, std::int16_t decimales);

private:
    void ImprimeEn(SuperficieDibujo& out, DestinoImpresion* impresora);

    std::vector<cInformeCampo> campos_;
    std::unique_ptr<cListado> listado_;
};
