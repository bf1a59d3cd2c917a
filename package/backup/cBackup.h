#pragma once
// The user's side of backups: asks for a folder and writes a backup package
// there, or asks for a backup package and restores it after a warning;
// reports the package's errors and keeps the date of the last backup in the
// settings. The choosers and the error list are the window's, handed over
// as functions, so that this runs headless; questions go through the
// prompts seam.
#include "package/EntornoPaquete.h"
#include "package/OyentePaquete.h"

#include <QString>
#include <functional>
#include <memory>

class cLista;
class cLocalize;
class cPackage;

struct InterfazCopia {
    // The folder chooser (start folder, instructions, caption): "" when cancelled.
    std::function<QString(const QString&, const QString&, const QString&)> pideCarpeta;
    // The chooser of "*.pkg" files (start folder, instructions, caption),
    // accepting only the files the validator answers true for: "" when cancelled.
    std::function<QString(const QString&, const QString&, const QString&, const std::function<bool(const QString&)>&)>
        pideArchivo;
    // The list window (lines, caption).
    std::function<void(const cLista&, const QString&)> muestraLista;
};

class cBackup : public OyentePaquete {
public:
    // estado hears the progress of every operation (the status window).
    explicit cBackup(EntornoPaquete entorno, InterfazCopia interfaz = {}, OyentePaquete* estado = nullptr);
    ~cBackup() override;

    void HazBackup();
    void RecuperaBackup();
    // True when the file opens as a backup package; a file that cannot be
    // read as a package at all is no backup.
    bool ValidarRuta(const QString& ruta);

    // Texts 1 to 9, the built-in ones or the locale's (module "cBackup").
    static QString Consts(int n);
    static void LocalizeConstants(const cLocalize* loc);

    // The package object of the last operation.
    std::unique_ptr<cPackage> Pk;
    // The file the last HazBackup wrote and verified; "" when none.
    QString ArchivoEscrito;

    // The progress of Pk, passed on to the status window.
    void HideStatus() override;
    void Message(QString& texto) override;
    void SetStatus(QString& titulo, QString& mensaje, std::int32_t& valor, std::int32_t& maximo) override;
    void ShowStatus() override;

    // The backup file for that day in the folder: "Backup yyyy-mm-dd.pkg",
    // or " (2)", " (3)"… before ".pkg" when the name is taken.
    static QString NombreCopia(const QString& carpeta, const QDate& dia);

private:
    void MostrarErroresBackup(const QString& titulo);
    // The written package opens as a backup and its database is whole.
    bool CopiaLegible(const QString& archivo);
    QString CarpetaInicial() const;

    EntornoPaquete entorno_;
    InterfazCopia interfaz_;
    OyentePaquete* estado_;
};
