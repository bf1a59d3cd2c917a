#include "shell/TextosSesion.h"

#include <QHash>

namespace {
std::function<QString(int)>& Lector()
{
    static std::function<QString(int)> lector;
    return lector;
}

std::function<QString()>& Titulo()
{
    static std::function<QString()> titulo;
    return titulo;
}

const QHash<int, QString>& Integrados()
{
    static const QHash<int, QString> t{
        {3, QStringLiteral("Inicialización de Velmora")},
        {4, QStringLiteral("Seleccione la base de datos que quiere abrir.")},
        {5, QStringLiteral("Seleccionar base de datos")},
        {6, QStringLiteral("No se pudo crear la base de datos.")},
        {7, QStringLiteral("La carpeta Plantillas no existe o está dañada, o no tiene permiso para configurar "
                           "aplicaciones. Reinstale %1.")},
        {8, QStringLiteral("En Windows NT/2000/XP, puede necesitar que el administrador configure la aplicación "
                           "por usted.")},
        {9, QStringLiteral("No se puede encontrar la base de datos.")},
        {10, QStringLiteral("%1 está configurado para acceder a una base de datos compartida en otro ordenador. "
                            "Sin embargo, no se puede encontrar esa base de datos. ")},
        {11, QStringLiteral("Compruebe que la base de datos existe, que su ruta está correctamente configurada en "
                            "Configurar Velmora y que tiene acceso al ordenador remoto.")},
        {12, QStringLiteral("No se puede abrir el origen de datos.")},
        {13, QStringLiteral("No se puede abrir el origen de datos de Velmora debido al siguiente error:")},
        {14, QStringLiteral("%1 (código %2)")},
        {15, QStringLiteral("Compruebe que el nombre y el tipo del origen de datos está correctamente configurado "
                            "en Configurar Velmora, que ha especificado los parámetros adicionales necesarios y "
                            "que el servidor de bases de datos está funcionando y es accesible.")},
        {16, QStringLiteral("No se puede abrir la base de datos.")},
        {17, QStringLiteral("No se puede abrir la base de datos de Velmora debido al siguiente error:")},
        {18, QStringLiteral("Compruebe que la ruta de la base de datos está correctamente configurada en "
                            "Configurar Velmora, y que tiene permisos para acceder a ella.")},
        {30, QStringLiteral("Añadir/modificar preguntas")},
        {31, QStringLiteral("Añadir/modificar imágenes")},
        {32, QStringLiteral("Añadir/modificar vídeos")},
        {33, QStringLiteral("Añadir/modificar textos")},
        {34, QStringLiteral("Añadir/modificar tests")},
        {35, QStringLiteral("Exportar elementos")},
        {36, QStringLiteral("Importar paquetes")},
        {37, QStringLiteral("Imprimir")},
        {38, QStringLiteral("Administrar alumnos")},
        {39, QStringLiteral("Administrar usuarios")},
        {40, QStringLiteral("Actualmente su cuenta no está protegida por contraseña. Se recomienda que introduzca "
                            "una contraseña para mayor seguridad.")},
        {41, QStringLiteral("Información importante")},
        {42, QStringLiteral("La cuenta de administrador tiene fijada la contraseña por defecto. Esto puede "
                            "permitir a cualquier usuario acceso ilimitado al programa. Se recomienda que "
                            "introduzca una contraseña nueva para mayor seguridad.")},
        {43, QStringLiteral("Información importante")},
        {83, QStringLiteral("Sí")},
        {84, QStringLiteral("No")},
    };
    return t;
}
} // namespace

namespace TextosSesion {
QString Texto(int n)
{
    if (Lector())
        return Lector()(n);
    return Integrados().value(n);
}

void FijaLector(std::function<QString(int)> lector)
{
    Lector() = std::move(lector);
}

QString TituloAplicacion()
{
    return Titulo() ? Titulo()() : QStringLiteral("Velmora Tutor");
}

void FijaTitulo(std::function<QString()> titulo)
{
    Titulo() = std::move(titulo);
}

QString SiNo(bool valor)
{
    return Texto(valor ? 83 : 84);
}
}
