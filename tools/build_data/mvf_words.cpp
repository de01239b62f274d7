// SPDX-License-Identifier: Apache-2.0
// The hand-made traditional-script Mongolian word list of Tavn Type, in rough order of use (the
// rank becomes the word's count). Letters are written as code points, each line with its
// transliteration: a e i o u ö ü are U+1820..U+1826, n U+1828, ng U+1829, b U+182A, q and k
// U+182C, γ and g U+182D, m U+182E, l U+182F, s U+1830, t U+1832, d U+1833, č U+1834, j U+1835,
// y U+1836, r U+1837; "-" is the vowel separator U+180E before a detached final a or e.
#include "build_data/mvf_words.h"

namespace tavn::builddata {
namespace {

constexpr std::string_view kWords[] = {
    // Case and plural suffixes: words of their own, written after U+202F (narrow no-break space).
    "\u202F\u1836\u1822\u1828",  // NNBSP yin: genitive after a vowel
    "\u202F\u1824\u1828",  // NNBSP un: genitive after a consonant, back vowels
    "\u202F\u1826\u1828",  // NNBSP ün: genitive after a consonant, front vowels
    "\u202F\u1824",  // NNBSP u: genitive after n, back vowels
    "\u202F\u1826",  // NNBSP ü: genitive after n, front vowels
    "\u202F\u1822",  // NNBSP i: accusative after a consonant
    "\u202F\u1836\u1822",  // NNBSP yi: accusative after a vowel
    "\u202F\u1833\u1824",  // NNBSP du: dative-locative, back vowels
    "\u202F\u1833\u1826",  // NNBSP dü: dative-locative, front vowels
    "\u202F\u1832\u1824",  // NNBSP tu: dative-locative after some consonants, back vowels
    "\u202F\u1832\u1826",  // NNBSP tü: dative-locative after some consonants, front vowels
    "\u202F\u1833\u1824\u1837",  // NNBSP dur: dative-locative, back vowels
    "\u202F\u1833\u1826\u1837",  // NNBSP dür: dative-locative, front vowels
    "\u202F\u1820\u1834\u1820",  // NNBSP ača: ablative, back vowels
    "\u202F\u1821\u1834\u1821",  // NNBSP eče: ablative, front vowels
    "\u202F\u182A\u1820\u1837",  // NNBSP bar: instrumental after a vowel, back vowels
    "\u202F\u182A\u1821\u1837",  // NNBSP ber: instrumental after a vowel, front vowels
    "\u202F\u1822\u1836\u1820\u1837",  // NNBSP iyar: instrumental after a consonant, back vowels
    "\u202F\u1822\u1836\u1821\u1837",  // NNBSP iyer: instrumental after a consonant, front vowels
    "\u202F\u1832\u1820\u1822",  // NNBSP tai: comitative, back vowels
    "\u202F\u1832\u1821\u1822",  // NNBSP tei: comitative, front vowels
    "\u202F\u182F\u1824\u182D\u180E\u1820",  // NNBSP luγ-a: comitative, back vowels
    "\u202F\u182F\u1826\u182D\u1821",  // NNBSP lüge: comitative, front vowels
    "\u202F\u1837\u1824",  // NNBSP ru: directive, back vowels
    "\u202F\u1837\u1826",  // NNBSP rü: directive, front vowels
    "\u202F\u182A\u1820\u1828",  // NNBSP ban: reflexive possessive after a vowel, back vowels
    "\u202F\u182A\u1821\u1828",  // NNBSP ben: reflexive possessive after a vowel, front vowels
    "\u202F\u1822\u1836\u1820\u1828",  // NNBSP iyan: reflexive possessive after a consonant, back vowels
    "\u202F\u1822\u1836\u1821\u1828",  // NNBSP iyen: reflexive possessive after a consonant, front vowels
    "\u202F\u1828\u1824\u182D\u1824\u1833",  // NNBSP nuγud: plural, back vowels
    "\u202F\u1828\u1826\u182D\u1826\u1833",  // NNBSP nügüd: plural, front vowels
    // Words: particles, pronouns, numbers, then content words.
    "\u182A\u1820",  // ba: and
    "\u182A\u1823\u182F\u1824\u1828\u180E\u1820",  // bolun-a: becomes
    "\u182A\u1820\u1836\u1822\u1828\u180E\u1820",  // bayin-a: is
    "\u1821\u1828\u1821",  // ene: this
    "\u1832\u1821\u1837\u1821",  // tere: that
    "\u182A\u1822",  // bi: I
    "\u1826\u182D\u1821\u1822",  // ügei: not, without
    "\u182C\u1821\u182E\u1821\u1828",  // kemen: saying
    "\u182C\u1822\u182D\u1821\u1833",  // kiged: and
    "\u182A\u1823\u182F\u182C\u1824",  // bolqu: to become
    "\u182A\u1820\u1836\u1822\u182C\u1824",  // bayiqu: to be
    "\u182A\u1824\u1822",  // bui: is
    "\u182A\u1824\u1830\u1824",  // busu: not
    "\u182E\u1825\u1828",  // mön: the same, indeed
    "\u182A\u1823\u182F\u1824\u1828",  // bolun: and
    "\u1834\u1824",  // ču: also
    "\u1832\u1824\u182F\u1820",  // tula: because
    "\u1832\u1824\u182C\u1820\u1822",  // tuqai: about
    "\u182A\u1823\u182F\u182D\u1820\u1828",  // bolγan: every
    "\u1828\u1822\u182D\u1821\u1828",  // nigen: one
    "\u182C\u1823\u1836\u1820\u1837",  // qoyar: two
    "\u182D\u1824\u1837\u182A\u1820",  // γurba: three
    "\u1833\u1825\u1837\u182A\u1821",  // dörbe: four
    "\u1832\u1820\u182A\u1824",  // tabu: five
    "\u1835\u1822\u1837\u182D\u1824\u182D\u180E\u1820",  // jirγuγ-a: six
    "\u1833\u1823\u182F\u1824\u182D\u180E\u1820",  // doluγ-a: seven
    "\u1828\u1820\u1822\u182E\u1820",  // naima: eight
    "\u1836\u1822\u1830\u1826\u1828",  // yisün: nine
    "\u1820\u1837\u182A\u1820\u1828",  // arban: ten
    "\u182C\u1823\u1837\u1822\u1828",  // qorin: twenty
    "\u182D\u1824\u1834\u1822\u1828",  // γučin: thirty
    "\u1835\u1820\u182D\u1824\u1828",  // jaγun: hundred
    "\u182E\u1822\u1829\u182D\u180E\u1820",  // mingγ-a: thousand
    "\u1832\u1826\u182E\u1821\u1828",  // tümen: ten thousand
    "\u182D\u1824\u1837\u182A\u1820\u1828",  // γurban: three (before a noun)
    "\u1833\u1825\u1837\u182A\u1821\u1828",  // dörben: four (before a noun)
    "\u1832\u1820\u182A\u1824\u1828",  // tabun: five (before a noun)
    "\u1828\u1822\u182D\u1821\u1833\u1826\u182D\u1821\u1837",  // nigedüger: first
    "\u182C\u1823\u1836\u1820\u1833\u1824\u182D\u1820\u1837",  // qoyaduγar: second
    "\u1834\u1822",  // či: you
    "\u1832\u1820",  // ta: you (polite)
    "\u182A\u1822\u1833\u1821",  // bide: we
    "\u1832\u1821\u1833\u1821",  // tede: they
    "\u1821\u1833\u1821",  // ede: these
    "\u182E\u1822\u1828\u1824",  // minu: my
    "\u1834\u1822\u1828\u1824",  // činu: your
    "\u1832\u1821\u182D\u1826\u1828",  // tegün: that (oblique stem)
    "\u1821\u182D\u1826\u1828",  // egün: this (oblique stem)
    "\u182C\u1821\u1828",  // ken: who
    "\u1836\u1820\u182D\u1824",  // yaγu: what
    "\u1820\u182F\u1822",  // ali: which
    "\u182C\u1820\u182E\u1822\u182D\u180E\u1820",  // qamiγ-a: where
    "\u182C\u1821\u1835\u1822\u1836\u180E\u1821",  // kejiy-e: when
    "\u182A\u1820\u1836\u1822\u182D\u180E\u1820",  // bayiγ-a: is, was
    "\u182A\u1820\u1836\u1822\u182D\u1830\u1820\u1828",  // bayiγsan: that was
    "\u182A\u1823\u182F\u182A\u1820",  // bolba: became
    "\u182A\u1823\u182F\u1835\u1824",  // bolju: becoming
    "\u182A\u1820\u1836\u1822\u1835\u1824",  // bayiju: being
    "\u182C\u1821\u182E\u1821\u182C\u1826",  // kemekü: to say
    "\u182E\u1820\u1830\u1822",  // masi: very
    "\u182A\u1820\u1830\u1820",  // basa: also
    "\u1823\u1833\u1823",  // odo: now
    "\u1821\u1833\u1826\u182D\u1821",  // edüge: now
    "\u182C\u1821\u1837\u182A\u1821",  // kerbe: if
    "\u182A\u1826\u182D\u1826\u1833\u1821",  // bügüde: all
    "\u182A\u1826\u182C\u1826",  // bükü: all, every
    "\u1822\u182F\u1821\u182D\u1826",  // ilegü: more
    "\u182E\u1823\u1829\u182D\u1823\u182F",  // mongγol: Mongol
    "\u182C\u1826\u182E\u1826\u1828",  // kümün: person
    "\u1824\u182F\u1824\u1830",  // ulus: state, nation
    "\u182C\u1821\u182F\u1821",  // kele: language, tongue
    "\u1826\u182D\u1821",  // üge: word
    "\u182A\u1822\u1834\u1822\u182D",  // bičig: writing, letter
    "\u1828\u1823\u182E",  // nom: book
    "\u182D\u1821\u1837",  // ger: home, yurt
    "\u1820\u1835\u1822\u182F",  // ajil: work
    "\u1835\u1822\u182F",  // jil: year
    "\u1821\u1833\u1826\u1837",  // edür: day
    "\u1834\u1820\u182D",  // čaγ: time
    "\u1823\u1828",  // on: year
    "\u1823\u1837\u1823\u1828",  // oron: place, country
    "\u182D\u1820\u1835\u1820\u1837",  // γajar: earth, land
    "\u182C\u1823\u1832\u1820",  // qota: city
    "\u1820\u1837\u1820\u1833",  // arad: people
    "\u1826\u1828\u1833\u1826\u1830\u1826\u1832\u1821\u1828",  // ündüsüten: nationality
    "\u1828\u1821\u1836\u1822\u182D\u1821\u182E",  // neyigem: society
    "\u1830\u1823\u1836\u1823\u182F",  // soyol: culture
    "\u1832\u1821\u1826\u182C\u1821",  // teüke: history
    "\u1821\u1837\u1833\u1821\u182E",  // erdem: knowledge
    "\u1830\u1824\u1837\u182D\u1820\u182D\u1824\u182F\u1822",  // surγaγuli: school
    "\u1830\u1824\u1837\u1824\u182D\u1834\u1822",  // suruγči: student
    "\u182C\u1825\u182D\u1835\u1822\u182F",  // kögjil: development
    "\u1820\u1830\u1820\u182D\u1824\u1833\u1820\u182F",  // asaγudal: question
    "\u182E\u1821\u1833\u1821\u182D\u1821",  // medege: news
    "\u1830\u1823\u1828\u1822\u1828",  // sonin: newspaper, interesting
    "\u1835\u1820\u1830\u1820\u182D",  // jasaγ: government
    "\u1832\u1825\u1837\u1825",  // törö: state
    "\u182C\u1820\u1824\u182F\u1822",  // qauli: law
    "\u182C\u1824\u1837\u1820\u182F",  // qural: meeting
    "\u1821\u1837\u182C\u1821",  // erke: right, power
    "\u182C\u1821\u1837\u1821\u182D",  // kereg: matter
    "\u1826\u1822\u182F\u1821",  // üile: deed
    "\u1830\u1820\u1828\u1820\u182F",  // sanal: opinion
    "\u182C\u1820\u1837\u1822\u182D\u1824",  // qariγu: answer
    "\u1820\u1837\u182D\u180E\u1820",  // arγ-a: method
    "\u182C\u1826\u1834\u1826\u1828",  // küčün: strength
    "\u1832\u1824\u1830\u1820",  // tusa: help
    "\u1830\u1821\u1833\u1826\u182A",  // sedüb: topic
    "\u1832\u1825\u182F\u1825\u182A",  // tölöb: plan
    "\u1826\u1828\u1833\u1826\u1830\u1826",  // ündüsü: basis
    "\u1833\u1824\u182E\u1833\u1820\u1833\u1824",  // dumdadu: central
    "\u182C\u1822\u1832\u1820\u1833",  // kitad: Chinese
    "\u1836\u1821\u182C\u1821",  // yeke: big
    "\u182A\u1820\u182D\u180E\u1820",  // baγ-a: small
    "\u1830\u1820\u1836\u1822\u1828",  // sayin: good
    "\u182E\u1820\u182D\u1824",  // maγu: bad
    "\u1830\u1822\u1828\u1821",  // sine: new
    "\u182C\u1820\u182D\u1824\u1834\u1822\u1828",  // qaγučin: old
    "\u1823\u182F\u1820\u1828",  // olan: many
    "\u1834\u1825\u182C\u1821\u1828",  // čöken: few
    "\u1825\u1828\u1833\u1826\u1837",  // öndür: high
    "\u1824\u1837\u1832\u1824",  // urtu: long
    "\u1823\u182C\u1823\u1837",  // oqor: short
    "\u182C\u1826\u1828\u1833\u1826",  // kündü: heavy
    "\u1833\u1824\u182F\u1820\u182D\u1820\u1828",  // dulaγan: warm
    "\u182C\u1826\u1822\u1832\u1821\u1828",  // küiten: cold
    "\u1830\u1820\u1836\u1822\u182C\u1820\u1828",  // sayiqan: beautiful
    "\u182C\u1824\u1837\u1833\u1824\u1828",  // qurdun: fast
    "\u1834\u1822\u182C\u1824\u182F\u1820",  // čiqula: important
    "\u182C\u1821\u1837\u1821\u182D\u1832\u1821\u1822",  // keregtei: necessary
    "\u1834\u1820\u182D\u1820\u1828",  // čaγan: white
    "\u182C\u1820\u1837\u180E\u1820",  // qar-a: black
    "\u1824\u182F\u1820\u182D\u1820\u1828",  // ulaγan: red
    "\u182C\u1825\u182C\u1821",  // köke: blue
    "\u1828\u1823\u182D\u1823\u182D\u1820\u1828",  // noγoγan: green
    "\u1830\u1822\u1837\u180E\u1820",  // sir-a: yellow
    "\u1833\u1821\u182D\u1821\u1833\u1826",  // degedü: upper
    "\u1833\u1823\u1823\u1837\u1820\u1833\u1824",  // dooradu: lower
    "\u1824\u1837\u1822\u1833\u1824",  // uridu: former
    "\u182C\u1823\u1836\u1822\u1832\u1824",  // qoyitu: later, northern
    "\u1833\u1824\u182E\u1833\u1820",  // dumda: middle
    "\u182A\u1820\u1837\u1820\u182D\u1824\u1828",  // baraγun: west, right
    "\u1835\u1821\u182D\u1826\u1828",  // jegün: east, left
    "\u1835\u1826\u182D",  // jüg: direction
    "\u1836\u1820\u182A\u1824\u182C\u1824",  // yabuqu: to go
    "\u1822\u1837\u1821\u182C\u1826",  // irekü: to come
    "\u1823\u1833\u182C\u1824",  // odqu: to go away
    "\u1825\u182D\u182C\u1826",  // ögkü: to give
    "\u1820\u182A\u182C\u1824",  // abqu: to take
    "\u1822\u1833\u1821\u182C\u1826",  // idekü: to eat
    "\u1824\u1824\u182D\u1824\u182C\u1824",  // uuγuqu: to drink
    "\u1826\u1835\u1821\u182C\u1826",  // üjekü: to see
    "\u1830\u1823\u1828\u1823\u1830\u182C\u1824",  // sonosqu: to hear
    "\u182C\u1821\u182F\u1821\u182C\u1826",  // kelekü: to say
    "\u1825\u182D\u1826\u182F\u1821\u182C\u1826",  // ögülekü: to say
    "\u1824\u1829\u1830\u1822\u182C\u1824",  // ungsiqu: to read
    "\u182A\u1822\u1834\u1822\u182C\u1826",  // bičikü: to write
    "\u1830\u1824\u1837\u182C\u1824",  // surqu: to learn
    "\u182E\u1821\u1833\u1821\u182C\u1826",  // medekü: to know
    "\u182C\u1822\u182C\u1826",  // kikü: to do
    "\u1834\u1822\u1833\u1820\u182C\u1824",  // čidaqu: to be able
    "\u1820\u1835\u1822\u182F\u182F\u1820\u182C\u1824",  // ajillaqu: to work
    "\u1830\u1820\u182D\u1824\u182C\u1824",  // saγuqu: to sit, to live
    "\u1824\u1828\u1832\u1820\u182C\u1824",  // untaqu: to sleep
    "\u182C\u1820\u1837\u1820\u182C\u1824",  // qaraqu: to look
    "\u1830\u1820\u1828\u1820\u182C\u1824",  // sanaqu: to think
    "\u182A\u1820\u1837\u1822\u182C\u1824",  // bariqu: to hold
    "\u1823\u182F\u182C\u1824",  // olqu: to find
    "\u1822\u182F\u1821\u182D\u1821\u182C\u1826",  // ilegekü: to send
    "\u182D\u1820\u1837\u182C\u1824",  // γarqu: to go out
    "\u1823\u1837\u1823\u182C\u1824",  // oroqu: to enter
    "\u1821\u182C\u1822\u182F\u1821\u182C\u1826",  // ekilekü: to begin
    "\u1832\u1824\u1830\u1820\u182F\u1820\u182C\u1824",  // tusalaqu: to help
    "\u1820\u1830\u1820\u182D\u1824\u182C\u1824",  // asaγuqu: to ask
    "\u182C\u1821\u1837\u1821\u182D\u182F\u1821\u182C\u1826",  // kereglekü: to use
    "\u182C\u1826\u1837\u182C\u1826",  // kürkü: to arrive
    "\u182C\u1820\u1837\u1822\u182C\u1824",  // qariqu: to return
    "\u182C\u1820\u1836\u1822\u1837\u1820\u182F\u1820\u182C\u1824",  // qayiralaqu: to love
    "\u1822\u1828\u1822\u1836\u1821\u182C\u1826",  // iniyekü: to laugh
    "\u1824\u1836\u1822\u182F\u1820\u182C\u1824",  // uyilaqu: to cry
    "\u1830\u1822\u1832\u1826\u182C\u1826",  // sitükü: to believe
    "\u1832\u1825\u1837\u1825\u182C\u1826",  // törökü: to be born
    "\u1826\u182C\u1826\u182C\u1826",  // ükükü: to die
    "\u1820\u182E\u1822\u1833\u1824\u1837\u1820\u182C\u1824",  // amiduraqu: to live
    "\u182C\u1824\u1833\u1820\u182F\u1833\u1824\u182C\u1824",  // qudalduqu: to sell
    "\u1821\u182C\u1821",  // eke: mother
    "\u1821\u1834\u1822\u182D\u1821",  // ečige: father
    "\u1820\u182C\u180E\u1820",  // aq-a: elder brother
    "\u1821\u182D\u1821\u1834\u1822",  // egeči: elder sister
    "\u1833\u1821\u182D\u1826\u1826",  // degüü: younger sibling
    "\u182C\u1825\u182A\u1821\u182D\u1826\u1828",  // köbegün: son
    "\u182C\u1821\u1826\u182C\u1821\u1828",  // keüken: child
    "\u1821\u182E\u1821",  // eme: woman
    "\u1821\u1837\u180E\u1821",  // er-e: man
    "\u1828\u1825\u182C\u1825\u1837",  // nökör: friend
    "\u1828\u1821\u1837\u180E\u1821",  // ner-e: name
    "\u182A\u1821\u1836\u1821",  // beye: body
    "\u1832\u1821\u1837\u1822\u182D\u1826\u1828",  // terigün: head
    "\u182D\u1820\u1837",  // γar: hand
    "\u182C\u1825\u182F",  // köl: foot
    "\u1835\u1822\u1837\u1826\u182C\u1821",  // jirüke: heart
    "\u1830\u1821\u1833\u182C\u1822\u182F",  // sedkil: mind, feeling
    "\u1824\u182C\u1820\u182D\u1820\u1828",  // uqaγan: mind
    "\u1830\u1820\u1828\u1820\u182D\u180E\u1820",  // sanaγ-a: thought
    "\u1820\u182E\u1822\u1833\u1824\u1837\u1820\u182F",  // amidural: life
    "\u1820\u182E\u1822",  // ami: life
    "\u1820\u182E\u1822\u1832\u1820\u1828",  // amitan: living being
    "\u1828\u1820\u1830\u1824",  // nasu: age
    "\u1821\u1835\u1821\u1828",  // ejen: master
    "\u1828\u1823\u1836\u1820\u1828",  // noyan: lord
    "\u182C\u1820\u182D\u1820\u1828",  // qaγan: khan
    "\u182A\u1820\u182D\u1820\u1832\u1824\u1837",  // baγatur: hero
    "\u1834\u1821\u1837\u1822\u182D",  // čerig: army
    "\u1821\u182E\u1834\u1822",  // emči: doctor
    "\u1821\u182E",  // em: medicine
    "\u1820\u1835\u1822\u182F\u1834\u1822\u1828",  // ajilčin: worker
    "\u182E\u1820\u182F\u1834\u1822\u1828",  // malčin: herder
    "\u1832\u1820\u1837\u1822\u1836\u1820\u1834\u1822\u1828",  // tariyačin: farmer
    "\u1824\u1829\u1830\u1822\u182D\u1834\u1822",  // ungsiγči: reader
    "\u1835\u1823\u182C\u1822\u1836\u1820\u182F",  // jokiyal: composition
    "\u1835\u1823\u182C\u1822\u1836\u1820\u182D\u1834\u1822",  // jokiyaγči: author
    "\u1826\u182F\u1822\u182D\u1821\u1837",  // üliger: tale
    "\u1833\u1820\u182D\u1824\u1824",  // daγuu: song
    "\u1833\u1820\u182D\u1824\u1828",  // daγun: sound
    "\u182C\u1825\u182D\u1835\u1822\u182E",  // kögjim: music
    "\u182A\u1826\u1835\u1822\u182D",  // büjig: dance
    "\u1828\u1820\u182D\u1820\u1833\u1824\u182E",  // naγadum: festival
    "\u1824\u1830\u1824",  // usu: water
    "\u182D\u1820\u182F",  // γal: fire
    "\u182E\u1823\u1833\u1824",  // modu: tree
    "\u1820\u182D\u1824\u182F\u1820",  // aγula: mountain
    "\u182E\u1825\u1837\u1821\u1828",  // mören: river
    "\u1833\u1820\u182F\u1820\u1822",  // dalai: sea
    "\u1828\u1820\u182D\u1824\u1837",  // naγur: lake
    "\u1832\u1820\u182F\u180E\u1820",  // tal-a: steppe
    "\u1828\u1820\u1837\u1820\u1828",  // naran: sun
    "\u1830\u1820\u1837\u180E\u1820",  // sar-a: moon, month
    "\u1823\u1833\u1824",  // odu: star
    "\u1832\u1829\u1837\u1822",  // tngri: sky
    "\u1836\u1822\u1837\u1832\u1822\u1828\u1834\u1826",  // yirtinčü: world
    "\u1833\u1821\u182F\u1821\u182C\u1821\u1822",  // delekei: earth
    "\u1828\u1824\u1832\u1824\u182D",  // nutuγ: homeland
    "\u182A\u1823\u1837\u1824\u182D\u1820\u1828",  // boruγan: rain
    "\u1834\u1820\u1830\u1824",  // času: snow
    "\u1834\u1822\u182F\u1820\u182D\u1824",  // čilaγu: stone
    "\u1820\u182F\u1832\u1820\u1828",  // altan: gold
    "\u182E\u1825\u1829\u182D\u1826",  // mönggü: silver, money
    "\u1832\u1821\u182E\u1826\u1837",  // temür: iron
    "\u1821\u182A\u1821\u1830\u1826",  // ebesü: grass
    "\u1834\u1821\u1834\u1821\u182D",  // čečeg: flower
    "\u182E\u1820\u182F",  // mal: livestock
    "\u182E\u1823\u1837\u1822",  // mori: horse
    "\u1826\u182C\u1821\u1837",  // üker: cow
    "\u182C\u1823\u1828\u1822",  // qoni: sheep
    "\u1832\u1821\u182E\u1821\u182D\u1821",  // temege: camel
    "\u1822\u182E\u1820\u182D\u180E\u1820",  // imaγ-a: goat
    "\u1828\u1823\u182C\u1820\u1822",  // noqai: dog
    "\u1822\u1833\u1821\u182D\u1821\u1828",  // idegen: food
    "\u182E\u1822\u182C\u180E\u1820",  // miq-a: meat
    "\u1832\u1820\u182F\u182C\u180E\u1820",  // talq-a: flour, bread
    "\u182A\u1824\u1833\u1820\u182D\u180E\u1820",  // budaγ-a: grain, rice
    "\u1825\u1828\u1833\u1821\u182D\u1821",  // öndege: egg
    "\u1834\u1820\u1822",  // čai: tea
    "\u182C\u1824\u182A\u1834\u1820\u1830\u1824",  // qubčasu: clothes
    "\u1821\u182D\u1826\u1833\u1821",  // egüde: door
    "\u182C\u1820\u182D\u1820\u182F\u182D\u180E\u1820",  // qaγalγ-a: gate
    "\u1835\u1820\u182E",  // jam: road
    "\u1824\u1832\u1820\u1830\u1824",  // utasu: thread, telephone
    "\u1833\u1821\u182A\u1832\u1821\u1837",  // debter: notebook
    "\u1826\u1830\u1826\u182D",  // üsüg: letter of the alphabet
    "\u1835\u1822\u1837\u1824\u182D",  // jiruγ: picture
    "\u1820\u1829\u182D\u1822",  // anggi: class
    "\u1830\u1826\u182E\u180E\u1821",  // süm-e: temple
    "\u182A\u1824\u1837\u182C\u1820\u1828",  // burqan: Buddha
    "\u182F\u1820\u182E\u180E\u1820",  // lam-a: lama
    "\u1820\u1836\u1822\u182F",  // ayil: household, neighbours
    "\u182A\u1820\u1836\u1820\u1837",  // bayar: joy
    "\u1820\u182E\u1824\u1837",  // amur: peace
    "\u1821\u1829\u182C\u1821",  // engke: peace
    "\u1820\u182E\u1820\u1837\u1820\u182D",  // amaraγ: dear
    "\u1826\u1828\u1821\u1828",  // ünen: truth
    "\u182C\u1824\u1833\u1820\u182F",  // qudal: lie
    "\u182C\u1824\u1833\u1820\u182F\u1833\u1824\u182D\u180E\u1820",  // qudalduγ-a: trade
    "\u1821\u182C\u1822\u1828",  // ekin: beginning
    "\u1821\u1834\u1826\u1830",  // ečüs: end
    "\u1830\u1825\u1828\u1822",  // söni: night
    "\u1825\u1828\u1825\u1833\u1826\u1837",  // önödür: today
    "\u182E\u1820\u1837\u182D\u1820\u1830\u1822",  // marγasi: tomorrow
    "\u1825\u1834\u1826\u182D\u1821\u1833\u1826\u1837",  // öčügedür: yesterday
    "\u1825\u1837\u182F\u1826\u182D\u1821",  // örlüge: morning
    "\u1826\u1833\u1821\u1830\u1822",  // üdesi: evening
    "\u182D\u1820\u1837\u1820\u182D",  // γaraγ: weekday
    "\u182C\u1820\u182A\u1824\u1837",  // qabur: spring
    "\u1835\u1824\u1828",  // jun: summer
    "\u1828\u1820\u182E\u1824\u1837",  // namur: autumn
    "\u1821\u182A\u1826\u182F",  // ebül: winter
    "\u1824\u1824",  // uu: question particle, back vowels
    "\u1826\u1826",  // üü: question particle, front vowels
    "\u182E\u1821\u1828\u1833\u1826",  // mendü: greeting
};

}  // namespace

std::span<const std::string_view> mvf_hand_made_words() { return kWords; }

}  // namespace tavn::builddata
