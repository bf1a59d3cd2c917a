#include "shell/AvisosSesion.h"

#include "platform/Avisos.h"

int MensajeDoble(const QString& mensaje, const QString& extendido, int estilo, const QString& titulo,
                 QWidget* dueño)
{
    Peticion p;
    p.tipo = TipoPeticion::Mensaje;
    p.mensaje = mensaje;
    p.extendido = extendido;
    p.estilo = estilo;
    p.titulo = titulo;
    p.extra.insert(QStringLiteral("msgBoxPlus"), true);
    p.dueño = dueño;
    return Pregunta(p).toInt();
}

std::optional<QString> PideTexto(const QString& prompt, const QString& detalle, const QString& titulo,
                                 bool oculto, QWidget* dueño)
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = prompt;
    p.extendido = detalle;
    p.titulo = titulo;
    p.extra.insert(QStringLiteral("contraseña"), oculto);
    p.dueño = dueño;
    const QVariant r = Pregunta(p);
    if (!r.isValid())
        return std::nullopt;
    return r.toString();
}

QString PideArchivo(const QString& inicio, const QString& instrucciones, const QString& titulo,
                    const QString& patron, bool iniciando, QWidget* dueño)
{
    Peticion p;
    p.tipo = TipoPeticion::Archivo;
    p.titulo = titulo;
    p.mensaje = instrucciones;
    p.valor = inicio;
    p.opciones = QStringList{patron};
    p.extra.insert(QStringLiteral("iniciando"), iniciando);
    p.dueño = iniciando ? nullptr : dueño;
    return Pregunta(p).toString();
}
