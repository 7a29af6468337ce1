"""Writes sample.edi beside this script."""
# Writes examples/sample.edi: a made-up record, Latin-1 encoded (UNOC).
segs = r"""
UNB+UNOC:3+01234567:30+76543210:30+211201:1230+MED00042
UNH+1+MEDEUR:1:1:LH
BGM+EUR+MED00042+9
RFF+HIS:MEDICOM
DTM+137:202112011230:203
S01+1
NAD+MS+01110001:AGB++Huisartsenpraktijk De Linde:::
ADR+:1+:Lindelaan:4+Amersfoort+3811KL
COM+033-4610000:TE
S01+2
NAD+MR+02220002:AGB++Dijkstra:P.:
ADR+:1+:Stationsplein:1+Utrecht+3511ED
COM+030-2300000:TE
S01+3
NAD+GP+01110001:AGB++Bakker:M.J.:de
ADR+:1+:Lindelaan:4+Amersfoort+3811KL
COM+033-4610000:TE+033-4610009:FX
S01+4
NAD+PH+03330003:AGB++Apotheek Het Zonnehuis:::
ADR+:PO+:1200+Amersfoort+3800BE
COM+033-4620000:TE+033-4620009:03
S01+5
NAD+BV+04440004:AGB++Smit:A.:
COM+06-12345678:09
S01+6
NAD+GP+05550005:AGB++Özdemir:E.:
S02+1
PNA+PAT+P004711::999999990+++LN:de Vries+SN:+TI:+FN:Geertje+IN:G.H.
DTM+329:19540218:102
PDI+2
ADR+:1+:Kerkstraat:12a+Amersfoort+3811CV
COM+033-4751234:TE+06-98765432:09+g.devries@example.nl:EM
FTX+ZZZ+++Verzekeraar?: Zilveren Kruis
FTX+ZZZ+++Polisnummer?: 123456789
FTX+ZZZ+++Allergieën en intoleranties zie episodelijst. Patiënte woont zelfstandig, mantelzorg door dochter.
FTX+ZZZ+++Contactpersoon: dochter, 06-11122233
S03+E1+PRO
DTM+194:20150310:102
S04+1
CIN+DI+K86.00:ICPC1V00::Hypertensie zonder orgaanbeschadiging
FTX+ZZZ+++Hypertensie, goed ingesteld op metoprolol.
S03+E2+EPI
DTM+194:20211115:102
DTM+206:20211215:102
S04+1
CIN+DI+N01.00:ICPC1V00::Hoofdpijn
FTX+ZZZ+++Hoofdpijn
S03+E3+EPI
DTM+194:20190704:102
S04+1
CIN+DI+L03.00:ICPC1V00::Lage rugpijn
FTX+ZZZ+++Klachten na tillen; fysiotherapie verwezen.
S04+2
CIN+DI+L86.00:ICPC1V00::Lumbosacraal radiculair syndroom
S03+A1+CI
DTM+194:20120101:102
S04+1
CIN+MED+:::Penicilline-allergie
FTX+ZZZ+++Huiduitslag na amoxicilline (2011).
S03+F1+FAM
S04+1
CIN+DI+K74.00:ICPC1V00::Angina pectoris bij vader
S03+M1+MAR
DTM+194:20200301:102
S04+1
CIN+DI+:::Rookt niet sinds 2005
S03+X1+VAC
DTM+194:2021-04-01:102
S04+1
CIN+DI+:::Griepvaccinatie
S06+1+:::Consult
DTM+193:20211115:102
RFF+G1:3
S07+1+S
FTX+ZZZ+++Sinds een week drukkende hoofdpijn, vooral ?'s ochtends. Geen misselijkheid.
RFF+G3:E2
S07+2+O
FTX+ZZZ+++RR 152/94 mmHg, pols 72 regulair.
FTX+ZZZ+++Neurologisch geen uitval.
RFF+G3:E2
S08+1
INV+1+:::Systolische bloeddruk (
RSL+NV+152++:::mmHg+1
RFF+G3:E1
S08+2
INV+1+:::Diastolische bloeddruk (
RSL+NV+94++:::mmHg+1
RFF+G3:E1
S09+1+E
FTX+ZZZ+++Spanningshoofdpijn, mogelijk bloeddruk-gerelateerd.
RFF+G3:E2
S10+1+P
FTX+ZZZ+++Paracetamol zo nodig, controle bloeddruk over 4 weken.
S11+1+N
CLI+VRS+2167751:HPK::PARACETAMOL TABLET 500MG
QTY+46:30
DTM+7:20211115:102
DTM+36:20211215:102
FTX+LIN+++Med?: PARACETAMOL TABLET 500MG zo nodig max 6 per dag.
FTX+PRE+++zo nodig max 6 per dag
SPR+PRS+01110001
S11+2+C
CLI+VRS+1127640:HPK::METOPROLOLSUCCINAAT 50MG TABLET MGA
QTY+46:90
QTY+ITC:1
DTM+7:20211115:102
DTM+36:20220215:102
FTX+PRE+++1 maal daags 1 tablet
SPR+PRS+01110001
S06+2+:::Telefonisch consult
DTM+193:20211213:102
RFF+G1:5
S07+1+S
FTX+ZZZ+++Belt terug: hoofdpijn verdwenen. Bloeddruk thuis gemeten 138/86.
RFF+G3:E2
S06+3+:::overig
DTM+193:20210603:102
RFF+G1:3
S11+1+C
CLI+VRS+1127640:HPK::METOPROLOLSUCCINAAT 50MG TABLET MGA
QTY+46:90
DTM+7:20210603:102
DTM+36:20210903:102
FTX+PRE+++1 maal daags 1 tablet
SPR+PRS+01110001
S11+2
CLI+MAG+:::
SPC+1+98765:GPK
FTX+LIN+++Med?: Cetomacrogolcrème met 10% ureum
FTX+MAG+++Ureum 10%
FTX+MAG+++Cetomacrogolcrème FNA ad 100 g
FTX+PRE+++2 maal daags dun aanbrengen
QTY+TOT:1
SPR+PRS+01110001
S06+4+:::Visite
DTM+193:20190704:102
RFF+G1:3
S07+1+S
FTX+ZZZ+++Acute lage rugpijn na tillen van een krat. Uitstraling naar linker been.
RFF+G3:E3
S07+2+O
FTX+ZZZ+++Lasègue links positief bij 60 graden. Geen blaas- of darmstoornissen.
RFF+G3:E3
S09+1+E
FTX+ZZZ+++Lumbosacraal radiculair syndroom links.
RFF+G3:E3
S10+1+P
FTX+ZZZ+++Uitleg, pijnstilling, verwijzing fysiotherapie.
S11+1
CLI+VRS+2167751:HPK::PARACETAMOL TABLET 500MG
QTY+46:50
DTM+7:20190704:102
FTX+PRE+++3 maal daags 2 tabletten
SPR+PRS+01110001
S11+2
CLI+VRS+1540343:HPK::NAPROXEN TABLET 250MG
QTY+46:20
DTM+7:2019-07-04:102
FTX+PRE+++2 maal daags 1 tablet bij het eten
SPR+PRS+01110001
S06+5+:::Consult
DTM+193:20150310:102
RFF+G1:6
S07+1+S
FTX+ZZZ+++Controle bloeddruk, verwezen door bedrijfsarts.
RFF+G3:E1
S08+1
INV+1+:::Systolische bloeddruk (
RSL+NV+168++:::mmHg+1
FTX+ZZZ+++Gemiddelde van drie metingen.
RFF+G3:E1
S08+2
INV+1+:::Cholesterol/HDL-ratio
RSL+NV+4.1++:::+0
RFF+G3:E1
S09+1+E
FTX+ZZZ+++Hypertensie.
RFF+G3:E1
S11+1+C
CLI+VRS+1127640:HPK::METOPROLOLSUCCINAAT 50MG TABLET MGA
QTY+46:30
DTM+7:20150310:102
DTM+36:20150410:102
FTX+PRE+++1 maal daags 1/2 tablet
SPR+PRS+05550005
"""
lines = [l for l in segs.strip().split("\n") if l]
n_msg = sum(1 for l in lines if not l.startswith("UNB")) + 1  # UNH..UNT
lines.append(f"UNT+{n_msg}+1")
lines.append("UNZ+1+MED00042")
data = "".join(l + "'\n" for l in lines)
open(__import__("os").path.join(__import__("os").path.dirname(__file__), "sample.edi"), "wb").write(data.encode("latin-1"))
