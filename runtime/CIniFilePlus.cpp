/*
 * Passes its calls on to one ini object held by value. That object's path tells OpenINI whether a
 * file is already open, and its changed mark decides whether a write without a name touches the
 * disk.
 */
#include "runtime/CIniFilePlus.h"

void CIniFilePlus::CancelINI()
{
    ini_.Vacia();
}

std::int16_t CIniFilePlus::CloseINI()
{
    const std::int16_t r = WriteINI();
    // After a failed write the contents stay in memory, so the caller can still write them under
    // another name.
    if (r == 0)
        CancelINI();
    return r;
}

QString CIniFilePlus::GetINIData(const QString& Sect, const QString& Ntry) const
{
    return ini_.Lee(Sect, Ntry);
}

void CIniFilePlus::GetINInfo(QString& archivo, std::int16_t& nSecs, std::int16_t& nNtrys) const
{
    archivo = ini_.ruta;
    nSecs = ini_.NumSecciones();
    nNtrys = ini_.NumLineasTotal();
}

QString CIniFilePlus::GetLine(const QString& Sect, int numero) const
{
    return ini_.Linea(Sect, numero);
}

std::int16_t CIniFilePlus::GetNumLines(const QString& Sect) const
{
    return ini_.NumLineas(Sect);
}

std::int16_t CIniFilePlus::OpenINI(const QString& archivo)
{
    if (!ini_.ruta.isEmpty())
        CloseINI();
    return ini_.Carga(archivo);
}

void CIniFilePlus::PutINIData(const QString& Sect, const QString& Ntry, const QString& valor)
{
    ini_.Pon(Sect, Ntry, valor);
}

void CIniFilePlus::PutLine(const QString& Sect, int numero, const QString& linea)
{
    ini_.PonLinea(Sect, numero, linea);
}

std::int16_t CIniFilePlus::WriteINI(const QString& archivo)
{
    if (!archivo.isEmpty()) {
        ini_.ruta = archivo;
        return ini_.Escribe(archivo);
    }
    // With nothing changed the result is 0, the same as a good write, so CloseINI goes on to
    // forget the file.
    return ini_.cambiado ? ini_.Escribe(ini_.ruta) : 0;
}
