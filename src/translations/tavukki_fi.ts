<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
<context>
    <name>Application</name>
    <message>
        <source>Exception %1 in module %2: %3</source>
        <translation>Poikkeus %1 moduulissa %2: %3</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Sovellusvirhe</translation>
    </message>
</context>
<context>
    <name>CdAudio</name>
    <message>
        <source>The CD image &quot;%1&quot; cannot be opened</source>
        <translation>CD-levykuvaa &quot;%1&quot; ei voi avata</translation>
    </message>
</context>
<context>
    <name>Dataset</name>
    <message>
        <source>The word table file %1 was not found in the folder %2</source>
        <translation>Sanataulun tiedostoa %1 ei löytynyt kansiosta %2</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; not found</source>
        <translation>Kenttää &apos;%1&apos; ei löydy</translation>
    </message>
    <message>
        <source>The query must select all columns of one table in stored order: %1</source>
        <translation>Kyselyn on valittava yhden taulun kaikki sarakkeet tallennusjärjestyksessä: %1</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; is not of the expected type</source>
        <translation>Kenttä &apos;%1&apos; ei ole odotettua tyyppiä</translation>
    </message>
    <message>
        <source>%1: the file is too large for a word table (%2 MB, at most %3 MB)</source>
        <translation>%1: tiedosto on liian suuri sanatauluksi (%2 Mt, enintään %3 Mt)</translation>
    </message>
    <message>
        <source>%1: out of memory</source>
        <translation>%1: muisti loppui</translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>Tätä toimintoa ei voi tehdä suljetulle tietojoukolle</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>Tiedostoon %1 ei voi kirjoittaa</translation>
    </message>
</context>
<context>
    <name>MediaPlayer</name>
    <message>
        <source>The media file &quot;%1&quot; is too big to play</source>
        <translation>Mediatiedosto &quot;%1&quot; on liian suuri soitettavaksi</translation>
    </message>
    <message>
        <source>No media device plays the file &quot;%1&quot;</source>
        <translation>Mikään medialaite ei soita tiedostoa &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The media file &quot;%1&quot; was not found</source>
        <translation>Mediatiedostoa &quot;%1&quot; ei löytynyt</translation>
    </message>
    <message>
        <source>The media file &quot;%1&quot; cannot be read</source>
        <translation>Mediatiedostoa &quot;%1&quot; ei voi lukea</translation>
    </message>
    <message>
        <source>The wave file &quot;%1&quot; is damaged</source>
        <translation>WAV-tiedosto &quot;%1&quot; on vioittunut</translation>
    </message>
    <message>
        <source>The media file &quot;%1&quot; cannot be decoded</source>
        <translation>Mediatiedoston &quot;%1&quot; sisältöä ei voi purkaa</translation>
    </message>
</context>
<context>
    <name>Picture</name>
    <message>
        <source>not a valid bitmap: %1</source>
        <translation>ei kelvollinen bittikarttakuva: %1</translation>
    </message>
    <message>
        <source>the pixel data cannot be read</source>
        <translation>kuvapisteitä ei voi lukea</translation>
    </message>
    <message>
        <source>it has no bitmap header</source>
        <translation>siinä ei ole bittikartan otsaketta</translation>
    </message>
    <message>
        <source>unknown header size %1</source>
        <translation>tuntematon otsakkeen koko %1</translation>
    </message>
    <message>
        <source>the header is cut short</source>
        <translation>otsake on katkennut</translation>
    </message>
    <message>
        <source>bad dimensions</source>
        <translation>virheelliset mitat</translation>
    </message>
    <message>
        <source>%1 x %2 pixels is too large</source>
        <translation>%1 x %2 kuvapistettä on liian suuri koko</translation>
    </message>
    <message>
        <source>%1 bits per pixel</source>
        <translation>%1 bittiä kuvapistettä kohden</translation>
    </message>
    <message>
        <source>unsupported compression %1</source>
        <translation>tukematon pakkaus %1</translation>
    </message>
    <message>
        <source>%1 palette entries</source>
        <translation>%1 paletin väriä</translation>
    </message>
    <message>
        <source>the pixel data is out of place</source>
        <translation>kuvapisteet ovat väärässä kohdassa</translation>
    </message>
    <message>
        <source>the pixel data is cut short</source>
        <translation>kuvapisteet katkeavat kesken</translation>
    </message>
    <message>
        <source>The picture file %1 has no extension.</source>
        <translation>Kuvatiedostolla %1 ei ole tiedostopäätettä.</translation>
    </message>
    <message>
        <source>Unknown picture file extension (.%1).</source>
        <translation>Tuntematon kuvatiedoston pääte (.%1).</translation>
    </message>
    <message>
        <source>cannot open the file (%1)</source>
        <translation>tiedostoa ei voi avata (%1)</translation>
    </message>
    <message>
        <source>the file is too large</source>
        <translation>tiedosto on liian suuri</translation>
    </message>
    <message>
        <source>The picture file %1 does not exist.</source>
        <translation>Kuvatiedostoa %1 ei ole.</translation>
    </message>
    <message>
        <source>The picture file %1 cannot be read: %2.</source>
        <translation>Kuvatiedostoa %1 ei voi lukea: %2.</translation>
    </message>
    <message>
        <source>The picture file %1 cannot be read: it is too large.</source>
        <translation>Kuvatiedostoa %1 ei voi lukea: se on liian suuri.</translation>
    </message>
    <message>
        <source>not a valid SVG picture</source>
        <translation>ei kelvollinen SVG-kuva</translation>
    </message>
    <message>
        <source>the SVG picture has no size</source>
        <translation>SVG-kuvalla ei ole kokoa</translation>
    </message>
    <message>
        <source>not a valid SVG picture: %1</source>
        <translation>ei kelvollinen SVG-kuva: %1</translation>
    </message>
    <message>
        <source>its document type declares entities</source>
        <translation>sen dokumenttityyppi määrittelee entiteettejä</translation>
    </message>
    <message>
        <source>it refers to an entity</source>
        <translation>se viittaa entiteettiin</translation>
    </message>
    <message>
        <source>elements nest deeper than %1</source>
        <translation>elementit ovat sisäkkäin syvemmällä kuin %1 tasoa</translation>
    </message>
    <message>
        <source>more than %1 elements</source>
        <translation>yli %1 elementtiä</translation>
    </message>
    <message>
        <source>nothing is left of it</source>
        <translation>siitä ei jää mitään jäljelle</translation>
    </message>
    <message>
        <source>not a valid metafile: %1</source>
        <translation>ei kelvollinen WMF-kuva: %1</translation>
    </message>
    <message>
        <source>a record is shorter than what it holds</source>
        <translation>tietue on lyhyempi kuin sen sisältö</translation>
    </message>
    <message>
        <source>a bitmap has a header of %1 bytes</source>
        <translation>bittikartan otsake on %1 tavua</translation>
    </message>
    <message>
        <source>an embedded bitmap is damaged (%1)</source>
        <translation>upotettu bittikartta on vioittunut (%1)</translation>
    </message>
    <message>
        <source>too many saved states</source>
        <translation>liian monta tallennettua tilaa</translation>
    </message>
    <message>
        <source>a polygon has more points than its record holds</source>
        <translation>monikulmiossa on enemmän pisteitä kuin sen tietueeseen mahtuu</translation>
    </message>
    <message>
        <source>a polygon set has more polygons than its record holds</source>
        <translation>monikulmiojoukossa on enemmän monikulmioita kuin sen tietueeseen mahtuu</translation>
    </message>
    <message>
        <source>object %1 does not exist</source>
        <translation>objektia %1 ei ole</translation>
    </message>
    <message>
        <source>more objects than the header declares</source>
        <translation>enemmän objekteja kuin otsake ilmoittaa</translation>
    </message>
    <message>
        <source>it asks for more drawing than a picture may take</source>
        <translation>se vaatii enemmän piirtämistä kuin kuvalle sallitaan</translation>
    </message>
    <message>
        <source>the placeable header is cut short</source>
        <translation>placeable-otsake on katkennut</translation>
    </message>
    <message>
        <source>the bounding box or its units are empty</source>
        <translation>rajaava suorakulmio tai sen yksiköt ovat tyhjiä</translation>
    </message>
    <message>
        <source>the header is not a metafile header</source>
        <translation>otsake ei ole WMF-tiedoston otsake</translation>
    </message>
    <message>
        <source>the file ends without an end record</source>
        <translation>tiedosto päättyy ilman lopputietuetta</translation>
    </message>
    <message>
        <source>more than %1 records</source>
        <translation>yli %1 tietuetta</translation>
    </message>
    <message>
        <source>a record size of %1 words does not fit the file</source>
        <translation>tietueen koko %1 sanaa ei mahdu tiedostoon</translation>
    </message>
    <message>
        <source>it gives no picture size</source>
        <translation>siinä ei ole kuvan kokoa</translation>
    </message>
    <message>
        <source>no memory for %1 x %2 pixels</source>
        <translation>muisti ei riitä %1 x %2 kuvapisteelle</translation>
    </message>
</context>
<context>
    <name>SQLite</name>
    <message>
        <source>SQL logic error</source>
        <translation>SQL-logiikkavirhe</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>tuntematon virhe</translation>
    </message>
    <message>
        <source>access permission denied</source>
        <translation>käyttöoikeus evätty</translation>
    </message>
    <message>
        <source>query aborted</source>
        <translation>kysely keskeytettiin</translation>
    </message>
    <message>
        <source>database is locked</source>
        <translation>tietokanta on lukittu</translation>
    </message>
    <message>
        <source>database table is locked</source>
        <translation>tietokannan taulu on lukittu</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>muisti loppui</translation>
    </message>
    <message>
        <source>attempt to write a readonly database</source>
        <translation>yritys kirjoittaa vain luettavaan tietokantaan</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>keskeytetty</translation>
    </message>
    <message>
        <source>disk I/O error</source>
        <translation>levyn luku- tai kirjoitusvirhe</translation>
    </message>
    <message>
        <source>database disk image is malformed</source>
        <translation>tietokantatiedosto on vioittunut</translation>
    </message>
    <message>
        <source>unknown operation</source>
        <translation>tuntematon toiminto</translation>
    </message>
    <message>
        <source>database or disk is full</source>
        <translation>tietokanta tai levy on täynnä</translation>
    </message>
    <message>
        <source>unable to open database file</source>
        <translation>tietokantatiedostoa ei voi avata</translation>
    </message>
    <message>
        <source>locking protocol</source>
        <translation>lukitusprotokollan virhe</translation>
    </message>
    <message>
        <source>database schema has changed</source>
        <translation>tietokannan rakenne on muuttunut</translation>
    </message>
    <message>
        <source>string or blob too big</source>
        <translation>merkkijono tai binääritieto on liian suuri</translation>
    </message>
    <message>
        <source>constraint failed</source>
        <translation>rajoitusehto ei täyty</translation>
    </message>
    <message>
        <source>datatype mismatch</source>
        <translation>tietotyypit eivät täsmää</translation>
    </message>
    <message>
        <source>bad parameter or other API misuse</source>
        <translation>virheellinen parametri tai muu rajapinnan väärinkäyttö</translation>
    </message>
    <message>
        <source>large file support is disabled</source>
        <translation>suurten tiedostojen tuki on poissa käytöstä</translation>
    </message>
    <message>
        <source>authorization denied</source>
        <translation>valtuutus evätty</translation>
    </message>
    <message>
        <source>column index out of range</source>
        <translation>sarakkeen indeksi on sallitun alueen ulkopuolella</translation>
    </message>
    <message>
        <source>file is not a database</source>
        <translation>tiedosto ei ole tietokanta</translation>
    </message>
    <message>
        <source>incomplete input</source>
        <translation>keskeneräinen syöte</translation>
    </message>
    <message>
        <source>no such table: %1</source>
        <translation>taulua ei ole: %1</translation>
    </message>
    <message>
        <source>no such column: %1</source>
        <translation>saraketta ei ole: %1</translation>
    </message>
    <message>
        <source>no such function: %1</source>
        <translation>funktiota ei ole: %1</translation>
    </message>
    <message>
        <source>ambiguous column name: %1</source>
        <translation>monitulkintainen sarakkeen nimi: %1</translation>
    </message>
    <message>
        <source>unrecognized token: %1</source>
        <translation>tunnistamaton symboli: %1</translation>
    </message>
    <message>
        <source>malformed database schema %1</source>
        <translation>virheellinen tietokannan rakenne %1</translation>
    </message>
    <message>
        <source>near %1: syntax error</source>
        <translation>lähellä kohtaa %1: syntaksivirhe</translation>
    </message>
</context>
<context>
    <name>SelectLetter</name>
    <message>
        <source>&apos;%1&apos; is not a valid number</source>
        <translation>&apos;%1&apos; ei ole kelvollinen luku</translation>
    </message>
</context>
</TS>
