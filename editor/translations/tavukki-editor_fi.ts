<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
<context>
    <name>LessonArchive</name>
    <message>
        <source>The word table %1 cannot be read: %2</source>
        <translation>Sanataulukkoa %1 ei voi lukea: %2</translation>
    </message>
    <message>
        <source>The folder %1 does not exist</source>
        <translation>Kansiota %1 ei ole</translation>
    </message>
    <message>
        <source>The folder %1 is not a lesson: it has no word table (tavuk.sqlite)</source>
        <translation>Kansio %1 ei ole oppitunti: siinä ei ole sanataulukkoa (tavuk.sqlite)</translation>
    </message>
    <message>
        <source>%1 is a folder</source>
        <translation>%1 on kansio</translation>
    </message>
    <message>
        <source>The file %1 exists already</source>
        <translation>Tiedosto %1 on jo olemassa</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Tiedostoon %1 ei voi kirjoittaa: %2</translation>
    </message>
    <message>
        <source>The export was cancelled</source>
        <translation>Vienti peruttiin</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Tiedostoa %1 ei voi lukea: %2</translation>
    </message>
    <message>
        <source>The file %1 changed while it was exported</source>
        <translation>Tiedosto %1 muuttui kesken viennin</translation>
    </message>
    <message>
        <source>Cannot make a folder in %1: %2</source>
        <translation>Kansioon %1 ei voi tehdä kansiota: %2</translation>
    </message>
    <message>
        <source>Cannot write a file in %1: %2</source>
        <translation>Kansioon %1 ei voi kirjoittaa tiedostoa: %2</translation>
    </message>
    <message>
        <source>Cannot make the folder %1: %2</source>
        <translation>Kansiota %1 ei voi tehdä: %2</translation>
    </message>
    <message>
        <source>The archive&apos;s word table is damaged: %1</source>
        <translation>Paketin sanataulukko on vioittunut: %1</translation>
    </message>
    <message>
        <source>%1 is not a file</source>
        <translation>%1 ei ole tiedosto</translation>
    </message>
    <message>
        <source>The archive holds more than %1 files; a lesson holds fewer</source>
        <translation>Paketissa on yli %1 tiedostoa; oppitunnissa on vähemmän</translation>
    </message>
    <message>
        <source>The file %1 is not a zip archive, or it is damaged: %2</source>
        <translation>Tiedosto %1 ei ole zip-paketti, tai se on vioittunut: %2</translation>
    </message>
    <message>
        <source>The archive %1 is damaged: %2</source>
        <translation>Paketti %1 on vioittunut: %2</translation>
    </message>
    <message>
        <source>The import was cancelled</source>
        <translation>Tuonti peruttiin</translation>
    </message>
    <message>
        <source>The archive unpacks to more than %1 MB; a lesson is smaller</source>
        <translation>Paketti purkautuu yli %1 megatavuksi; oppitunti on pienempi</translation>
    </message>
    <message>
        <source>The archive unpacks to more than %1 times its own size; it is not a lesson but a zip bomb</source>
        <translation>Paketti purkautuu yli %1-kertaiseksi omaan kokoonsa nähden; se ei ole oppitunti vaan zip-pommi</translation>
    </message>
    <message>
        <source>%1 cannot be a lesson&apos;s folder</source>
        <translation>%1 ei voi olla oppitunnin kansio</translation>
    </message>
    <message>
        <source>%1 exists already; a lesson is imported into a new folder only</source>
        <translation>%1 on jo olemassa; oppitunti tuodaan vain uuteen kansioon</translation>
    </message>
    <message>
        <source>The archive holds no word table (tavuk.sqlite), neither at its top nor in one folder at its top: it is not a lesson</source>
        <translation>Paketissa ei ole sanataulukkoa (tavuk.sqlite) ylimmällä tasolla eikä yhdessä ylimmän tason kansiossa: se ei ole oppitunti</translation>
    </message>
    <message>
        <source>The archive holds the name &quot;%1&quot;, which is not UTF-8 text: it was made with another character set</source>
        <translation>Paketissa on nimi &quot;%1&quot;, joka ei ole UTF-8-tekstiä: se on tehty toisella merkistöllä</translation>
    </message>
    <message>
        <source>The archive holds the name &quot;%1&quot;, which has a control character in it</source>
        <translation>Paketissa on nimi &quot;%1&quot;, jossa on ohjausmerkki</translation>
    </message>
    <message>
        <source>The archive holds the name &quot;%1&quot;, which leads outside the lesson&apos;s folder</source>
        <translation>Paketissa on nimi &quot;%1&quot;, joka johtaa oppitunnin kansion ulkopuolelle</translation>
    </message>
    <message>
        <source>The archive holds an entry with an empty name</source>
        <translation>Paketissa on nimetön kohta</translation>
    </message>
    <message>
        <source>The archive holds the name &quot;%1&quot;, which is too long</source>
        <translation>Paketissa on nimi &quot;%1&quot;, joka on liian pitkä</translation>
    </message>
    <message>
        <source>The archive holds &quot;%1&quot;, a link; a lesson holds files only</source>
        <translation>Paketissa on linkki &quot;%1&quot;; oppitunnissa on vain tiedostoja</translation>
    </message>
    <message>
        <source>The archive holds &quot;%1&quot;, a device or pipe; a lesson holds files only</source>
        <translation>Paketissa on laite tai putki &quot;%1&quot;; oppitunnissa on vain tiedostoja</translation>
    </message>
    <message>
        <source>The archive holds &quot;%1&quot; with a password; a lesson needs none</source>
        <translation>Paketissa on salasanalla suojattu &quot;%1&quot;; oppitunti ei tarvitse salasanaa</translation>
    </message>
    <message>
        <source>The archive holds &quot;%1&quot; twice</source>
        <translation>Paketissa on &quot;%1&quot; kahdesti</translation>
    </message>
    <message>
        <source>The archive holds both &quot;%1&quot; and &quot;%2&quot;, names that differ only in letter case, which the primer takes for one</source>
        <translation>Paketissa on sekä &quot;%1&quot; että &quot;%2&quot;, nimet jotka eroavat vain kirjainkooltaan ja jotka aapinen pitää samana</translation>
    </message>
    <message>
        <source>The lesson is too big for one archive: %1 MB in %2 files, where an import takes at most %3 MB in %4 files</source>
        <translation>Oppitunti on liian suuri yhdeksi paketiksi: %1 megatavua %2 tiedostossa, kun tuonti ottaa enintään %3 megatavua %4 tiedostossa</translation>
    </message>
</context>
</TS>
