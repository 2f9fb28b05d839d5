<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
<context>
    <name>Csv</name>
    <message>
        <source>line 1: the file is saved as UTF-16 (&quot;Unicode text&quot;); save it as &quot;CSV UTF-8&quot;</source>
        <translation>rivi 1: tiedosto on tallennettu UTF-16-muodossa (&quot;Unicode-teksti&quot;); tallenna se muodossa &quot;CSV UTF-8&quot;</translation>
    </message>
    <message>
        <source>line %1: the file holds a zero byte, so it is not text; save it as &quot;CSV UTF-8&quot;</source>
        <translation>rivi %1: tiedostossa on nollatavu, joten se ei ole tekstiä; tallenna se muodossa &quot;CSV UTF-8&quot;</translation>
    </message>
    <message>
        <source>line %1 is not UTF-8 text, though the file begins with the UTF-8 byte order mark; save it again as &quot;CSV UTF-8&quot;</source>
        <translation>rivi %1 ei ole UTF-8-tekstiä, vaikka tiedosto alkaa UTF-8:n tavujärjestysmerkillä; tallenna se uudelleen muodossa &quot;CSV UTF-8&quot;</translation>
    </message>
    <message>
        <source>line %1 is not UTF-8 text, though other lines are; save the file again as &quot;CSV UTF-8&quot;</source>
        <translation>rivi %1 ei ole UTF-8-tekstiä, vaikka muut rivit ovat; tallenna tiedosto uudelleen muodossa &quot;CSV UTF-8&quot;</translation>
    </message>
    <message>
        <source>line %1: the byte 0x%2 is no character in UTF-8 or in Windows-1252; save the file as &quot;CSV UTF-8&quot;</source>
        <translation>rivi %1: tavu 0x%2 ei ole merkki UTF-8:ssa eikä Windows-1252:ssa; tallenna tiedosto muodossa &quot;CSV UTF-8&quot;</translation>
    </message>
    <message>
        <source>line %1: there is text after the closing quote of a field; a quote inside a quoted field is written twice (&quot;&quot;)</source>
        <translation>rivi %1: kentän loppulainausmerkin jälkeen on tekstiä; lainausmerkki lainausmerkeissä olevan kentän sisällä kirjoitetaan kahdesti (&quot;&quot;)</translation>
    </message>
    <message>
        <source>line %1: a quoted field is not closed</source>
        <translation>rivi %1: lainausmerkeissä oleva kenttä jää sulkematta</translation>
    </message>
    <message>
        <source>%1: cannot read the file (%2)</source>
        <translation>%1: tiedostoa ei voi lukea (%2)</translation>
    </message>
    <message>
        <source>%1: cannot write the file (%2)</source>
        <translation>%1: tiedostoon ei voi kirjoittaa (%2)</translation>
    </message>
</context>
<context>
    <name>WordTool</name>
    <message>
        <source>the %1 &quot;%2&quot; is %3 characters long; at most %4 fit</source>
        <translation>%1 &quot;%2&quot; on %3 merkkiä pitkä; enintään %4 mahtuu</translation>
    </message>
    <message>
        <source>the %1 &quot;%2&quot; holds the character &quot;%3&quot;, which the primer cannot show</source>
        <translation>%1 &quot;%2&quot; sisältää merkin &quot;%3&quot;, jota aapinen ei osaa näyttää</translation>
    </message>
    <message>
        <source>The lesson folder %1 does not exist</source>
        <translation>Oppituntikansiota %1 ei ole</translation>
    </message>
    <message>
        <source>Cannot enter the lesson folder %1</source>
        <translation>Oppituntikansioon %1 ei pääse</translation>
    </message>
    <message>
        <source>the first row must name the columns %1</source>
        <translation>ensimmäisellä rivillä pitää olla sarakkeiden nimet %1</translation>
    </message>
    <message>
        <source>%1: the file is empty; %2</source>
        <translation>%1: tiedosto on tyhjä; %2</translation>
    </message>
    <message>
        <source>%1, line %2: the column %3 is named twice</source>
        <translation>%1, rivi %2: sarake %3 on nimetty kahdesti</translation>
    </message>
    <message>
        <source>%1, line %2: the header lacks the column %3; %4</source>
        <translation>%1, rivi %2: otsikkoriviltä puuttuu sarake %3; %4</translation>
    </message>
    <message>
        <source>line %1: </source>
        <translation>rivi %1: </translation>
    </message>
    <message>
        <source>the row has %1 fields but the header has %2 (a value that holds a &quot;%3&quot; must be put in double quotes)</source>
        <translation>rivillä on %1 kenttää mutta otsikkorivillä %2 (arvo, jossa on &quot;%3&quot;, pitää kirjoittaa lainausmerkkeihin)</translation>
    </message>
    <message>
        <source>the letter (Kirjain) is empty</source>
        <translation>kirjain (Kirjain) on tyhjä</translation>
    </message>
    <message>
        <source>the letter (Kirjain) &quot;%1&quot; must be written in capitals, &quot;%2&quot;</source>
        <translation>kirjain (Kirjain) &quot;%1&quot; pitää kirjoittaa isoilla kirjaimilla, &quot;%2&quot;</translation>
    </message>
    <message>
        <source>letter (Kirjain)</source>
        <translation>kirjain (Kirjain)</translation>
    </message>
    <message>
        <source>the level (Nro) &quot;%1&quot; is not a number</source>
        <translation>taso (Nro) &quot;%1&quot; ei ole luku</translation>
    </message>
    <message>
        <source>word (Sana)</source>
        <translation>sana (Sana)</translation>
    </message>
    <message>
        <source>picture name (Kuva)</source>
        <translation>kuvan nimi (Kuva)</translation>
    </message>
    <message>
        <source>sound name (Ääni)</source>
        <translation>äänen nimi (Ääni)</translation>
    </message>
    <message>
        <source>1 row is refused</source>
        <translation>1 rivi hylättiin</translation>
    </message>
    <message>
        <source>%1 rows are refused</source>
        <translation>%1 riviä hylättiin</translation>
    </message>
    <message>
        <source>%1: %2; nothing was used, fix them and try again:</source>
        <translation>%1: %2; mitään ei otettu käyttöön, korjaa rivit ja yritä uudelleen:</translation>
    </message>
    <message>
        <source>%1 already holds a word table; nothing was changed. Give --replace to replace the whole table</source>
        <translation>Tiedostossa %1 on jo sanataulu; mitään ei muutettu. Anna --replace, niin koko taulu korvataan</translation>
    </message>
    <message>
        <source>%1: there is no such word table file</source>
        <translation>%1: tällaista sanataulutiedostoa ei ole</translation>
    </message>
    <message>
        <source>The question cue %1 is missing</source>
        <translation>Kysymysääni %1 puuttuu</translation>
    </message>
    <message>
        <source>The praise cue %1 is missing</source>
        <translation>Kehuääni %1 puuttuu</translation>
    </message>
    <message>
        <source>The empty picture %1 is missing</source>
        <translation>Tyhjä kuva %1 puuttuu</translation>
    </message>
    <message>
        <source>Row %1 (%2, &quot;%3&quot;)</source>
        <translation>Rivi %1 (%2, &quot;%3&quot;)</translation>
    </message>
    <message>
        <source>%1: the sound %2 is missing</source>
        <translation>%1: ääni %2 puuttuu</translation>
    </message>
    <message>
        <source>%1: the picture %2 is missing</source>
        <translation>%1: kuva %2 puuttuu</translation>
    </message>
</context>
<context>
    <name>WordsMain</name>
    <message>
        <source>Wrong command line; see tavukki-words --help</source>
        <translation>Väärä komentorivi; katso tavukki-words --help</translation>
    </message>
    <message>
        <source>Imported %1 words into %2</source>
        <translation>Tuotiin %1 sanaa tiedostoon %2</translation>
    </message>
    <message>
        <source>Exported %1 words to %2</source>
        <translation>Vietiin %1 sanaa tiedostoon %2</translation>
    </message>
    <message>
        <source>Every picture, sound and cue of the lesson in %1 is there.</source>
        <translation>Kansion %1 oppitunnin kaikki kuvat, äänet ja vihjeäänet ovat paikallaan.</translation>
    </message>
    <message>
        <source>1 file is missing.</source>
        <translation>1 tiedosto puuttuu.</translation>
    </message>
    <message>
        <source>%1 files are missing.</source>
        <translation>%1 tiedostoa puuttuu.</translation>
    </message>
    <message>
        <source>Usage:
  tavukki-words import [--replace] CSV DB
  tavukki-words export [--semicolon] DB CSV
  tavukki-words check DIR
  tavukki-words --help

The word table of a Tavukki lesson is the file tavuk.sqlite in the lesson folder.

import [--replace] CSV DB
    Reads the CSV file and writes its rows as the word table of DB, creating DB when it
    does not exist. The first row names the columns Kirjain, Nro, Sana, Kuva and Ääni, in
    any order; other columns are ignored. Fields are separated by commas or by semicolons,
    as the first row shows. The file may be &quot;CSV UTF-8&quot; (with or without a byte order
    mark) or plain &quot;CSV&quot; in Windows-1252, with CRLF or LF line ends.
    A row with no value in any field (such as the &quot;;;;;&quot; rows a spreadsheet saves after
    the last row used) is skipped, as is an empty line; the skipped rows are counted.
    A row is refused, with its line number, when its letter (Kirjain) is empty, not in
    capitals or longer than 3 characters, its level (Nro) is not a number, its word
    (Sana), picture (Kuva) or sound (Ääni) name is longer than 20 characters, or it has
    more or fewer fields than the header. If any row is refused, nothing is written.
    When DB already has a word table, import refuses and changes nothing, unless
    --replace is given: then the whole table is replaced by the CSV&apos;s rows.

export [--semicolon] DB CSV
    Writes the word table of DB to CSV in UTF-8, in stored order, with the five columns
    Kirjain,Nro,Sana,Kuva,Ääni. With --semicolon the fields are separated by semicolons,
    levels have a decimal comma and the file begins with a byte order mark, as Excel and
    LibreOffice in Finnish read and write it. An existing CSV file is overwritten.

check DIR
    Opens DIR/tavuk.sqlite as the primer does and lists every picture or sound file that
    the primer would not find there (letter case does not matter), and a missing
    question cue (Kysymys.wav), praise cue (Hyva.wav) or empty picture (tyhjabmp.bmp).
    An empty sound name means no sound; an empty picture name shows the empty picture.

Exit status: 0 when all went well; 1 when check found a missing file or a command failed
(the message says why); 2 when the command line is wrong.
</source>
        <translation>Käyttö:
  tavukki-words import [--replace] CSV DB
  tavukki-words export [--semicolon] DB CSV
  tavukki-words check KANSIO
  tavukki-words --help

Tavukki-oppitunnin sanataulu on oppituntikansion tiedosto tavuk.sqlite.

import [--replace] CSV DB
    Lukee CSV-tiedoston ja kirjoittaa sen rivit tiedoston DB sanatauluksi; DB luodaan,
    jos sitä ei ole. Ensimmäinen rivi nimeää sarakkeet Kirjain, Nro, Sana, Kuva ja Ääni
    missä järjestyksessä tahansa; muut sarakkeet jätetään huomiotta. Kentät erotetaan
    pilkuilla tai puolipisteillä, kuten ensimmäinen rivi näyttää. Tiedosto voi olla
    &quot;CSV UTF-8&quot; (tavujärjestysmerkin kanssa tai ilman) tai tavallinen &quot;CSV&quot;
    Windows-1252-merkistössä, rivinvaihdot CRLF tai LF.
    Rivi, jonka jokainen kenttä on tyhjä (kuten ne &quot;;;;;&quot;-rivit, jotka laskentataulukko
    tallentaa viimeisen käytetyn rivin jälkeen), ohitetaan, samoin tyhjä rivi; ohitetut
    rivit lasketaan.
    Rivi hylätään rivinumeroineen, kun sen kirjain (Kirjain) on tyhjä, ei ole isoilla
    kirjaimilla tai on yli 3 merkkiä pitkä, sen taso (Nro) ei ole luku, sen sana (Sana),
    kuvan nimi (Kuva) tai äänen nimi (Ääni) on yli 20 merkkiä pitkä, tai siinä on eri
    määrä kenttiä kuin otsikkorivillä. Jos yksikin rivi hylätään, mitään ei kirjoiteta.
    Kun tiedostossa DB on jo sanataulu, import kieltäytyy eikä muuta mitään, paitsi jos
    annetaan --replace: silloin koko taulu korvataan CSV-tiedoston riveillä.

export [--semicolon] DB CSV
    Kirjoittaa tiedoston DB sanataulun CSV-tiedostoon UTF-8-muodossa tallennusjärjestyksessä
    viidellä sarakkeella Kirjain,Nro,Sana,Kuva,Ääni. Valitsimella --semicolon kentät
    erotetaan puolipisteillä, tasoissa on desimaalipilkku ja tiedosto alkaa
    tavujärjestysmerkillä, niin kuin suomenkieliset Excel ja LibreOffice sen lukevat ja
    kirjoittavat. Olemassa oleva CSV-tiedosto kirjoitetaan yli.

check KANSIO
    Avaa tiedoston KANSIO/tavuk.sqlite kuten aapinen ja luettelee jokaisen kuva- tai
    äänitiedoston, jota aapinen ei löytäisi sieltä (isoilla ja pienillä kirjaimilla ei ole
    väliä), sekä puuttuvan kysymysäänen (Kysymys.wav), kehuäänen (Hyva.wav) tai tyhjän
    kuvan (tyhjabmp.bmp). Tyhjä äänen nimi tarkoittaa, ettei ääntä ole; tyhjä kuvan nimi
    näyttää tyhjän kuvan.

Paluuarvo: 0, kun kaikki meni hyvin; 1, kun check löysi puuttuvan tiedoston tai komento
epäonnistui (viesti kertoo syyn); 2, kun komentorivi on väärin.
</translation>
    </message>
    <message>
        <source>1 empty row was skipped.</source>
        <translation>1 tyhjä rivi ohitettiin.</translation>
    </message>
    <message>
        <source>%1 empty rows were skipped.</source>
        <translation>%1 tyhjää riviä ohitettiin.</translation>
    </message>
</context>
</TS>
