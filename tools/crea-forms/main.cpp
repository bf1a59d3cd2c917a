// Writes "Forms.dat", the built-in page templates, from their description:
// crea-forms <description> <Forms.dat>. The file is in Windows-1252.
#include "printing/cFEItem.h"
#include "printing/cFormEdit.h"
#include "runtime/Cp1252.h"
#include "runtime/Serialize.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// One template while the description is read. It is move-only, because it owns its page, and
// element lines go on filling the page of the last one pushed until the next "plantilla" line.
struct Plantilla {
    int creador = 0, codigo = 0, tipo = 0;
    QString carpeta, nombre, desc;
    std::unique_ptr<cFormEdit> forma;
};

// Returns the exit code as well as printing, so main can report a problem and leave in one
// statement.
int Falla(const QString& texto)
{
    std::fprintf(stderr, "crea-forms: %s\n", texto.toUtf8().constData());
    return 1;
}
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return Falla(QStringLiteral("uso: crea-forms descripción Forms.dat"));
    QFile entrada(QString::fromLocal8Bit(argv[1]));
    if (!entrada.open(QIODevice::ReadOnly | QIODevice::Text))
        return Falla(QStringLiteral("no se puede leer ") + entrada.fileName());
    std::vector<Plantilla> plantillas;
    int numLinea = 0;
    for (const QString& linea : QString::fromUtf8(entrada.readAll()).split(u'\n')) {
        // Counted before blank and # lines are skipped, so the number in an error is the line's
        // place in the file.
        ++numLinea;
        const QString l = linea.trimmed();
        if (l.isEmpty() || l.startsWith(u'#'))
            continue;
        // Bars set off the texts that may hold spaces; the part before the first bar is cut into
        // words, and simplified() lets several blanks align the columns. "campo 10 20 50 5 Arial 9
        // B 0 | Nombre" gives nine words and two parts. A font name must therefore be a single
        // word.
        const QStringList partes = l.split(u'|');
        const QStringList campos = partes[0].simplified().split(u' ');
        const QString clase = campos[0];
        auto error = [&] { return Falla(QStringLiteral("línea %1: %2").arg(numLinea).arg(l)); };
        if (clase == QLatin1String("plantilla")) {
            // The keyword, three numbers, the width and the height make six words; folder, name
            // and description, each after a bar, bring the parts to four.
            if (campos.size() != 6 || partes.size() != 4)
                return error();
            Plantilla p;
            p.creador = campos[1].toInt();
            p.codigo = campos[2].toInt();
            p.tipo = campos[3].toInt();
            p.carpeta = partes[1].trimmed();
            p.nombre = partes[2].trimmed();
            p.desc = partes[3].trimmed();
            p.forma = std::make_unique<cFormEdit>();
            p.forma->Clear();
            p.forma->Width(campos[4].toFloat());
            p.forma->Height(campos[5].toFloat());
            plantillas.push_back(std::move(p));
            continue;
        }
        // An element needs a page to go on, so one placed before the first "plantilla" line is an
        // error.
        if (plantillas.empty())
            return error();
        cFormEdit& f = *plantillas.back().forma;
        if (clase == QLatin1String("etiqueta") || clase == QLatin1String("campo")) {
            if (campos.size() != 9 || partes.size() != 2)
                return error();
            f.CreateItem(clase == QLatin1String("campo") ? TipoElemento::Campo : TipoElemento::Etiqueta,
                         partes[1].trimmed(), campos[1].toFloat(), campos[2].toFloat(), campos[3].toFloat(),
                         campos[4].toFloat());
            // Items count from 1, so the count is also the index of the item just created.
            cFEItem& e = f.Item(f.ItemCount());
            e.FontName = campos[5];
            e.FontSize = campos[6].toFloat();
            e.FontBold = campos[7].contains(u'B');
            e.FontItalic = campos[7].contains(u'I');
            e.Align = std::int16_t(campos[8].toInt());
        } else if (clase == QLatin1String("linea") || clase == QLatin1String("rectangulo")) {
            if (campos.size() != 5)
                return error();
            f.CreateItem(clase == QLatin1String("linea") ? TipoElemento::Linea : TipoElemento::Rectangulo, {},
                         campos[1].toFloat(), campos[2].toFloat(), campos[3].toFloat(), campos[4].toFloat());
        } else {
            return error();
        }
    }
    // The reader depends on this order: header, number of templates, then for each its three
    // numbers, its three texts and its page, itself serialized and wrapped as a string.
    QString datos = SerializeHeader(QStringLiteral("cFormList"), 100) + SerializeLong(std::int32_t(plantillas.size()));
    for (const auto& p : plantillas)
        datos += SerializeLong(p.creador) + SerializeLong(p.codigo) + SerializeLong(p.tipo)
                 + SerializeString(p.carpeta) + SerializeString(p.nombre) + SerializeString(p.desc)
                 + SerializeString(p.forma->SerializeOut());
    // Opened only after the whole description has been read, so an error in it leaves an earlier
    // output file untouched.
    QFile salida(QString::fromLocal8Bit(argv[2]));
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate) || salida.write(ACp1252(datos)) < 0)
        return Falla(QStringLiteral("no se puede escribir ") + salida.fileName());
    return 0;
}
