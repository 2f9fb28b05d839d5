<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
<context>
    <name>CameraFrameSource</name>
    <message>
        <source>No camera found</source>
        <translation>Kameraa ei löytynyt</translation>
    </message>
    <message>
        <source>The camera gave no picture.</source>
        <translation>Kamera ei antanut kuvaa.</translation>
    </message>
    <message>
        <source>The camera could not take a picture: %1</source>
        <translation>Kamera ei voinut ottaa kuvaa: %1</translation>
    </message>
    <message>
        <source>The camera does not work: %1</source>
        <translation>Kamera ei toimi: %1</translation>
    </message>
    <message>
        <source>The camera is not ready yet.</source>
        <translation>Kamera ei ole vielä valmis.</translation>
    </message>
</context>
<context>
    <name>EditorWindow</name>
    <message>
        <source>&amp;Letter:</source>
        <translation>&amp;Kirjain:</translation>
    </message>
    <message>
        <source>Le&amp;vel:</source>
        <translation>&amp;Taso:</translation>
    </message>
    <message>
        <source>&amp;Word:</source>
        <translation>&amp;Sana:</translation>
    </message>
    <message>
        <source>Pict&amp;ure name:</source>
        <translation>K&amp;uvan nimi:</translation>
    </message>
    <message>
        <source>Sou&amp;nd name:</source>
        <translation>Ää&amp;nen nimi:</translation>
    </message>
    <message>
        <source>Tavukki lesson editor</source>
        <translation>Tavukin oppituntien muokkain</translation>
    </message>
    <message>
        <source>%1 - Tavukki lesson editor</source>
        <translation>%1 - Tavukin oppituntien muokkain</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Ei tallennettu: %1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Tiedosto</translation>
    </message>
    <message>
        <source>&amp;New lesson...</source>
        <translation>&amp;Uusi oppitunti...</translation>
    </message>
    <message>
        <source>&amp;Open lesson...</source>
        <translation>&amp;Avaa oppitunti...</translation>
    </message>
    <message>
        <source>&amp;Recent lessons</source>
        <translation>&amp;Viimeksi avatut</translation>
    </message>
    <message>
        <source>&amp;Try it</source>
        <translation>&amp;Kokeile</translation>
    </message>
    <message>
        <source>&amp;Unused files...</source>
        <translation>&amp;Käyttämättömät tiedostot...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Lopeta</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Muokkaa</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Kumoa</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Tee uudelleen</translation>
    </message>
    <message>
        <source>&amp;Add word</source>
        <translation>&amp;Lisää sana</translation>
    </message>
    <message>
        <source>&amp;Delete word</source>
        <translation>&amp;Poista sana</translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation>Siirrä &amp;ylös</translation>
    </message>
    <message>
        <source>Move do&amp;wn</source>
        <translation>Siirrä &amp;alas</translation>
    </message>
    <message>
        <source>&amp;Play sound</source>
        <translation>&amp;Soita ääni</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Näytä</translation>
    </message>
    <message>
        <source>&amp;All letters</source>
        <translation>&amp;Kaikki kirjaimet</translation>
    </message>
    <message>
        <source>Word &amp;list</source>
        <translation>Sana&amp;luettelo</translation>
    </message>
    <message>
        <source>L&amp;etters</source>
        <translation>Kirja&amp;imet</translation>
    </message>
    <message>
        <source>Warnings of the lesson</source>
        <translation>Oppitunnin varoitukset</translation>
    </message>
    <message>
        <source>Letters of the lesson</source>
        <translation>Oppitunnin kirjaimet</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>Sanat</translation>
    </message>
    <message>
        <source>Problem with %1</source>
        <translation>Ongelma: %1</translation>
    </message>
    <message>
        <source>Warnings of the word</source>
        <translation>Sanan varoitukset</translation>
    </message>
    <message>
        <source>Open lesson</source>
        <translation>Avaa oppitunti</translation>
    </message>
    <message>
        <source>All (%1)</source>
        <translation>Kaikki (%1)</translation>
    </message>
    <message numerus="yes">
        <source>All letters, %n words</source>
        <translation>
            <numerusform>Kaikki kirjaimet, %n sana</numerusform>
            <numerusform>Kaikki kirjaimet, %n sanaa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Letter %1, %n words</source>
        <translation>
            <numerusform>Kirjain %1, %n sana</numerusform>
            <numerusform>Kirjain %1, %n sanaa</numerusform>
        </translation>
    </message>
    <message>
        <source>New lesson: the folder to make</source>
        <translation>Uusi oppitunti: tehtävä kansio</translation>
    </message>
    <message>
        <source>New lesson</source>
        <translation>Uusi oppitunti</translation>
    </message>
    <message>
        <source>No voice is available to speak the cues</source>
        <translation>Vihjeiden puhumiseen ei ole ääntä</translation>
    </message>
    <message>
        <source>Try it</source>
        <translation>Kokeile</translation>
    </message>
    <message>
        <source>The primer (tavukki) could not be started</source>
        <translation>Aapista (tavukki) ei voitu käynnistää</translation>
    </message>
    <message>
        <source>Unused files</source>
        <translation>Käyttämättömät tiedostot</translation>
    </message>
    <message>
        <source>Every file in bmp and wav is used by a word.</source>
        <translation>Jokainen bmp- ja wav-kansion tiedosto on jonkin sanan käytössä.</translation>
    </message>
    <message>
        <source>No word uses these files. Checked files can be moved to the trash.</source>
        <translation>Mikään sana ei käytä näitä tiedostoja. Valitut tiedostot voi siirtää roskakoriin.</translation>
    </message>
    <message>
        <source>&amp;Move to trash</source>
        <translation>&amp;Siirrä roskakoriin</translation>
    </message>
    <message>
        <source>Could not move to the trash: %1</source>
        <translation>Roskakoriin ei voitu siirtää: %1</translation>
    </message>
    <message>
        <source>The letters %1 have no word: the primer shows an empty screen for them</source>
        <translation>Kirjaimilla %1 ei ole sanaa: aapinen näyttää niille tyhjän ruudun</translation>
    </message>
    <message>
        <source>C&amp;hoose picture...</source>
        <translation>Valitse ku&amp;va...</translation>
    </message>
    <message>
        <source>Pa&amp;ste picture</source>
        <translation>Liitä k&amp;uva</translation>
    </message>
    <message>
        <source>&amp;Record sound...</source>
        <translation>Ää&amp;nitä ääni...</translation>
    </message>
    <message>
        <source>Say with the &amp;voice</source>
        <translation>Sano puhe&amp;äänellä</translation>
    </message>
    <message>
        <source>&amp;Lesson</source>
        <translation>&amp;Oppitunti</translation>
    </message>
    <message>
        <source>Record &amp;question cue...</source>
        <translation>Äänitä &amp;kysymys...</translation>
    </message>
    <message>
        <source>Record &amp;praise cue...</source>
        <translation>Äänitä k&amp;ehu...</translation>
    </message>
    <message>
        <source>&amp;Export lesson...</source>
        <translation>&amp;Vie oppitunti...</translation>
    </message>
    <message>
        <source>&amp;Import lesson...</source>
        <translation>&amp;Tuo oppitunti...</translation>
    </message>
    <message>
        <source>The voice said nothing for &quot;%1&quot;</source>
        <translation>Puheääni ei sanonut mitään sanasta ”%1”</translation>
    </message>
    <message>
        <source>Say with the voice</source>
        <translation>Sano puheäänellä</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Export lesson</source>
        <translation>Vie oppitunti</translation>
    </message>
    <message>
        <source>Lessons (*.zip)</source>
        <translation>Oppitunnit (*.zip)</translation>
    </message>
    <message>
        <source>Exported into %1</source>
        <translation>Viety tiedostoon %1</translation>
    </message>
    <message>
        <source>Import lesson</source>
        <translation>Tuo oppitunti</translation>
    </message>
    <message>
        <source>Import lesson: the new folder to make</source>
        <translation>Tuo oppitunti: tehtävä uusi kansio</translation>
    </message>
    <message>
        <source>%1 is already there. Give a name for a new folder.</source>
        <translation>%1 on jo olemassa. Anna uuden kansion nimi.</translation>
    </message>
</context>
<context>
    <name>Lesson</name>
    <message>
        <source>The lesson folder %1 does not exist</source>
        <translation>Oppitunnin kansiota %1 ei ole</translation>
    </message>
    <message>
        <source>The folder %1 holds no word list (tavuk.sqlite)</source>
        <translation>Kansiossa %1 ei ole sanaluetteloa (tavuk.sqlite)</translation>
    </message>
    <message>
        <source>The folder %1 is not empty; a new lesson needs an empty folder</source>
        <translation>Kansio %1 ei ole tyhjä; uusi oppitunti tarvitsee tyhjän kansion</translation>
    </message>
    <message>
        <source>Cannot make the lesson folder %1</source>
        <translation>Oppitunnin kansiota %1 ei voi tehdä</translation>
    </message>
    <message>
        <source>Cannot write the empty picture in %1</source>
        <translation>Tyhjää kuvaa ei voi kirjoittaa kansioon %1</translation>
    </message>
</context>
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
<context>
    <name>LessonChecks</name>
    <message>
        <source>A word needs its letter</source>
        <translation>Sana tarvitsee kirjaimen</translation>
    </message>
    <message>
        <source>Write the letter in capitals: %1</source>
        <translation>Kirjoita kirjain isona: %1</translation>
    </message>
    <message>
        <source>At most %1 characters (now %2)</source>
        <translation>Enintään %1 merkkiä (nyt %2)</translation>
    </message>
    <message>
        <source>The primer cannot show the character &quot;%1&quot;</source>
        <translation>Aapinen ei voi näyttää merkkiä &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The level must be a number</source>
        <translation>Tason on oltava luku</translation>
    </message>
    <message>
        <source>The word does not begin with its letter %1</source>
        <translation>Sana ei ala kirjaimellaan %1</translation>
    </message>
    <message>
        <source>The same word is in the list more than once</source>
        <translation>Sama sana on luettelossa useammin kuin kerran</translation>
    </message>
    <message>
        <source>The picture %1 is missing</source>
        <translation>Kuva %1 puuttuu</translation>
    </message>
    <message>
        <source>The primer cannot show the picture %1</source>
        <translation>Aapinen ei voi näyttää kuvaa %1</translation>
    </message>
    <message>
        <source>The sound %1 is missing</source>
        <translation>Ääni %1 puuttuu</translation>
    </message>
    <message>
        <source>The primer cannot play the sound %1</source>
        <translation>Aapinen ei voi soittaa ääntä %1</translation>
    </message>
    <message>
        <source>The word is too wide for the primer&apos;s word panel on a small screen</source>
        <translation>Sana on liian leveä aapisen sanapaneeliin pienellä näytöllä</translation>
    </message>
    <message>
        <source>The letter %1 has no word: the primer shows an empty screen for it</source>
        <translation>Kirjaimella %1 ei ole sanaa: aapinen näyttää sille tyhjän ruudun</translation>
    </message>
    <message>
        <source>The lesson&apos;s file %1 is missing</source>
        <translation>Oppitunnin tiedosto %1 puuttuu</translation>
    </message>
</context>
<context>
    <name>LessonEditor</name>
    <message>
        <source>Add word %1</source>
        <translation>Lisää sana %1</translation>
    </message>
    <message>
        <source>Delete word %1</source>
        <translation>Poista sana %1</translation>
    </message>
    <message>
        <source>Move word %1</source>
        <translation>Siirrä sana %1</translation>
    </message>
    <message>
        <source>Edit word %1</source>
        <translation>Muokkaa sanaa %1</translation>
    </message>
    <message>
        <source>Picture of %1</source>
        <translation>Kuva sanalle %1</translation>
    </message>
    <message>
        <source>Sound of %1</source>
        <translation>Ääni sanalle %1</translation>
    </message>
</context>
<context>
    <name>LessonSave</name>
    <message>
        <source>Cannot save the word list: %1 %2 (%3)</source>
        <translation>Sanaluetteloa ei voi tallentaa: %1 %2 (%3)</translation>
    </message>
    <message>
        <source>could not open</source>
        <translation>ei voitu avata</translation>
    </message>
    <message>
        <source>could not write to the disk</source>
        <translation>ei voitu kirjoittaa levylle</translation>
    </message>
    <message>
        <source>could not replace</source>
        <translation>ei voitu korvata</translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>Input level</source>
        <translation>Äänen taso</translation>
    </message>
</context>
<context>
    <name>MediaStore</name>
    <message>
        <source>Cannot make the folder %1</source>
        <translation>Kansiota %1 ei voi tehdä</translation>
    </message>
    <message>
        <source>Cannot write in the folder %1: %2</source>
        <translation>Kansioon %1 ei voi kirjoittaa: %2</translation>
    </message>
    <message>
        <source>Cannot write the file in %1: %2</source>
        <translation>Tiedostoa ei voi kirjoittaa kansioon %1: %2</translation>
    </message>
    <message>
        <source>Cannot store %1: %2</source>
        <translation>Tiedostoa %1 ei voi tallentaa: %2</translation>
    </message>
    <message>
        <source>The folder %1 already holds %2 files named after &quot;%3&quot;</source>
        <translation>Kansiossa %1 on jo %2 tiedostoa, jotka on nimetty sanan ”%3” mukaan</translation>
    </message>
</context>
<context>
    <name>PictureDialog</name>
    <message>
        <source>Picture for &quot;%1&quot;</source>
        <translation>Kuva sanalle &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&amp;Choose file...</source>
        <translation>&amp;Valitse tiedosto...</translation>
    </message>
    <message>
        <source>A PNG, JPEG, SVG, BMP, GIF or WMF picture</source>
        <translation>PNG-, JPEG-, SVG-, BMP-, GIF- tai WMF-kuva</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Liitä</translation>
    </message>
    <message>
        <source>The picture on the clipboard (Ctrl+V)</source>
        <translation>Leikepöydän kuva (Ctrl+V)</translation>
    </message>
    <message>
        <source>C&amp;amera</source>
        <translation>&amp;Kamera</translation>
    </message>
    <message>
        <source>Picture &amp;panel of the primer:</source>
        <translation>Aapisen kuva&amp;paneeli:</translation>
    </message>
    <message>
        <source>&amp;Fit the whole picture</source>
        <translation>&amp;Sovita koko kuva</translation>
    </message>
    <message>
        <source>F&amp;ill the panel (crop)</source>
        <translation>&amp;Täytä paneeli (rajaa)</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Suurennus</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>S&amp;uurennus:</translation>
    </message>
    <message>
        <source>In the panel: drag or use the arrow keys to move the crop, the wheel or + and - to zoom.</source>
        <translation>Paneelissa: siirrä rajausta vetämällä tai nuolinäppäimillä, suurenna rullalla tai + ja - -näppäimillä.</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>&amp;Hyväksy</translation>
    </message>
    <message>
        <source>There is no picture here.</source>
        <translation>Tässä ei ole kuvaa.</translation>
    </message>
    <message>
        <source>There is no picture on the clipboard.</source>
        <translation>Leikepöydällä ei ole kuvaa.</translation>
    </message>
    <message>
        <source>Choose a picture</source>
        <translation>Valitse kuva</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg *.svg *.bmp *.gif *.wmf);;All files (*)</source>
        <translation>Kuvat (*.png *.jpg *.jpeg *.svg *.bmp *.gif *.wmf);;Kaikki tiedostot (*)</translation>
    </message>
    <message>
        <source>Choose, paste or take a picture first.</source>
        <translation>Valitse, liitä tai ota ensin kuva.</translation>
    </message>
    <message>
        <source>Press Take photo when the picture is right.</source>
        <translation>Paina Ota kuva, kun kuva on hyvä.</translation>
    </message>
    <message>
        <source>Take a photo with the camera</source>
        <translation>Ota kuva kameralla</translation>
    </message>
    <message>
        <source>%1. A drawing is kept as it is, fitted whole.</source>
        <translation>%1. Piirros säilytetään sellaisenaan ja sovitetaan kokonaan.</translation>
    </message>
    <message>
        <source>&amp;Take photo</source>
        <translation>&amp;Ota kuva</translation>
    </message>
</context>
<context>
    <name>PictureImport</name>
    <message>
        <source>%1, %2 x %3 pixels</source>
        <translation>%1, %2 x %3 kuvapistettä</translation>
    </message>
    <message>
        <source>The picture %1 is too large: %2 x %3 pixels.</source>
        <translation>Kuva %1 on liian suuri: %2 x %3 kuvapistettä.</translation>
    </message>
    <message>
        <source>The picture %1 is damaged: %2.</source>
        <translation>Kuva %1 on vioittunut: %2.</translation>
    </message>
    <message>
        <source>The picture %1 is too large to read.</source>
        <translation>Kuva %1 on liian suuri luettavaksi.</translation>
    </message>
    <message>
        <source>The picture %1 is larger than %2 MB.</source>
        <translation>Kuva %1 on suurempi kuin %2 Mt.</translation>
    </message>
    <message>
        <source>not a valid SVG picture</source>
        <translation>ei kelvollinen SVG-kuva</translation>
    </message>
    <message>
        <source>The picture %1 has no size the primer can show (%2 x %3).</source>
        <translation>Kuvalla %1 ei ole kokoa, jonka aapinen voi näyttää (%2 x %3).</translation>
    </message>
    <message>
        <source>The picture %1 cannot be shown: %2.</source>
        <translation>Kuvaa %1 ei voi näyttää: %2.</translation>
    </message>
    <message>
        <source>Cannot write the picture: %1.</source>
        <translation>Kuvaa ei voi kirjoittaa: %1.</translation>
    </message>
    <message>
        <source>The picture %1 is empty.</source>
        <translation>Kuva %1 on tyhjä.</translation>
    </message>
    <message>
        <source>%1 is not a picture the primer can show (PNG, JPEG, SVG, BMP, GIF or WMF).</source>
        <translation>%1 ei ole kuva, jonka aapinen voi näyttää (PNG, JPEG, SVG, BMP, GIF tai WMF).</translation>
    </message>
    <message>
        <source>Cannot open %1: %2.</source>
        <translation>Tiedostoa %1 ei voi avata: %2.</translation>
    </message>
    <message>
        <source>There is no picture to take.</source>
        <translation>Otettavaa kuvaa ei ole.</translation>
    </message>
    <message>
        <source>from the camera</source>
        <translation>kamerasta</translation>
    </message>
    <message>
        <source>on the clipboard</source>
        <translation>leikepöydällä</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 kuvapistettä</translation>
    </message>
    <message>
        <source>Cannot make a temporary folder: %1.</source>
        <translation>Väliaikaista kansiota ei voi tehdä: %1.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2.</source>
        <translation>Tiedostoa %1 ei voi kirjoittaa: %2.</translation>
    </message>
    <message>
        <source>The primer cannot show this picture: %1</source>
        <translation>Aapinen ei voi näyttää tätä kuvaa: %1</translation>
    </message>
</context>
<context>
    <name>PicturePreview</name>
    <message>
        <source>Picture as the primer shows it</source>
        <translation>Kuva sellaisena kuin aapinen sen näyttää</translation>
    </message>
    <message>
        <source>No picture yet</source>
        <translation>Ei vielä kuvaa</translation>
    </message>
    <message>
        <source>The picture fills the panel. Arrow keys move the crop, plus and minus zoom.</source>
        <translation>Kuva täyttää paneelin. Nuolinäppäimet siirtävät rajausta, plus ja miinus suurentavat.</translation>
    </message>
    <message>
        <source>The whole picture fitted into the panel.</source>
        <translation>Koko kuva sovitettuna paneeliin.</translation>
    </message>
</context>
<context>
    <name>RecordDialog</name>
    <message>
        <source>Sound for &quot;%1&quot;</source>
        <translation>Ääni sanalle ”%1”</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofoni</translation>
    </message>
    <message>
        <source>&amp;Microphone:</source>
        <translation>&amp;Mikrofoni:</translation>
    </message>
    <message>
        <source>Count-in</source>
        <translation>Lähtölaskenta</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Tila</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Kuuntele</translation>
    </message>
    <message>
        <source>Play the recording</source>
        <translation>Kuuntele äänitys</translation>
    </message>
    <message>
        <source>Say it with the &amp;voice</source>
        <translation>Sano &amp;puheäänellä</translation>
    </message>
    <message>
        <source>Say the word with the Finnish voice instead</source>
        <translation>Sano sana suomenkielisellä puheäänellä äänityksen sijaan</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>&amp;Säilytä</translation>
    </message>
    <message>
        <source>Keep this sound</source>
        <translation>Säilytä tämä ääni</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Taso:</translation>
    </message>
    <message>
        <source>No microphone found. Connect one, or have the voice say the word.</source>
        <translation>Mikrofonia ei löytynyt. Kytke mikrofoni tai anna puheäänen sanoa sana.</translation>
    </message>
    <message>
        <source>The microphone changed, so the recording was stopped.</source>
        <translation>Mikrofoni vaihtui, joten äänitys keskeytettiin.</translation>
    </message>
    <message>
        <source>Press Record, wait for the count, and say the word.</source>
        <translation>Paina Äänitä, odota laskennan loppuun ja sano sana.</translation>
    </message>
    <message>
        <source>Get ready…</source>
        <translation>Valmistaudu…</translation>
    </message>
    <message>
        <source>Speak!</source>
        <translation>Puhu!</translation>
    </message>
    <message>
        <source>Recording. Press Space or Enter to stop, Esc to cancel.</source>
        <translation>Äänitetään. Lopeta välilyönnillä tai Enterillä, peruuta Escillä.</translation>
    </message>
    <message>
        <source>Nothing was heard. Check the microphone and its level, and record again.</source>
        <translation>Mitään ei kuulunut. Tarkista mikrofoni ja sen taso ja äänitä uudelleen.</translation>
    </message>
    <message>
        <source>Recording cancelled.</source>
        <translation>Äänitys peruttiin.</translation>
    </message>
    <message>
        <source>%1 seconds of sound. Play it to hear it, then keep it or record again.</source>
        <translation>%1 sekuntia ääntä. Kuuntele se, sitten säilytä se tai äänitä uudelleen.</translation>
    </message>
    <message>
        <source>The voice said nothing.</source>
        <translation>Puheääni ei sanonut mitään.</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Lopeta</translation>
    </message>
    <message>
        <source>&amp;Record again</source>
        <translation>Äänitä &amp;uudelleen</translation>
    </message>
    <message>
        <source>&amp;Record</source>
        <translation>&amp;Äänitä</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Lopeta äänitys</translation>
    </message>
    <message>
        <source>Record the word</source>
        <translation>Äänitä sana</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Mikrofonia ei löytynyt</translation>
    </message>
    <message>
        <source>The microphone cannot be opened</source>
        <translation>Mikrofonia ei voi avata</translation>
    </message>
</context>
<context>
    <name>Recorder</name>
    <message>
        <source>The microphone &quot;%1&quot; stopped working.</source>
        <translation>Mikrofoni ”%1” lakkasi toimimasta.</translation>
    </message>
    <message>
        <source>The microphone &quot;%1&quot; cannot be opened.</source>
        <translation>Mikrofonia ”%1” ei voi avata.</translation>
    </message>
</context>
<context>
    <name>WordModel</name>
    <message>
        <source>Play the sound %1 (Ctrl+P)</source>
        <translation>Soita ääni %1 (Ctrl+P)</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Ei kuvaa</translation>
    </message>
    <message>
        <source>Picture %1</source>
        <translation>Kuva %1</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Kirjain</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Taso</translation>
    </message>
    <message>
        <source>Word</source>
        <translation>Sana</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Kuva</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ääni</translation>
    </message>
</context>
<context>
    <name>speech</name>
    <message>
        <source>The speech synthesiser espeak-ng finds no data (%1). Install the Debian package espeak-ng-data.</source>
        <translation>Puhesyntetisaattori espeak-ng ei löydä tietojaan (%1). Asenna Debian-paketti espeak-ng-data.</translation>
    </message>
    <message>
        <source>no folder</source>
        <translation>ei kansiota</translation>
    </message>
    <message>
        <source>espeak-ng has no voice &quot;%1&quot;. Install the Debian package espeak-ng-data, which has the Finnish voice.</source>
        <translation>espeak-ng:llä ei ole ääntä ”%1”. Asenna Debian-paketti espeak-ng-data, jossa suomen ääni on.</translation>
    </message>
    <message>
        <source>espeak-ng could not say &quot;%1&quot;.</source>
        <translation>espeak-ng ei pystynyt sanomaan ”%1”.</translation>
    </message>
    <message>
        <source>espeak-ng said nothing for &quot;%1&quot;.</source>
        <translation>espeak-ng ei sanonut mitään tekstistä ”%1”.</translation>
    </message>
</context>
<context>
    <name>wavfile</name>
    <message>
        <source>Cannot write the sound %1: %2</source>
        <translation>Ääntä %1 ei voi kirjoittaa: %2</translation>
    </message>
</context>
</TS>
