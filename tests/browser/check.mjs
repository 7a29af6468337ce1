// Loads rendered viewer pages in headless Chromium and checks what a reader
// meets: the printed PDF holds every earlier prescription and free-text line
// and names the patient on every page, a phone-wide window never scrolls
// sideways, the page logs no console errors, every in-page link has its
// target, and axe-core finds no serious or critical violation.
//
// Usage: node check.mjs CHROMIUM OUTDIR PAGE.html...
// Each PAGE.html is checked; the PDFs are left in OUTDIR. Prints one line per
// check and "N passed, N failed" at the end; exits 1 on any failure.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const [browserPath, outDir, ...pages] = process.argv.slice(2);
if (!browserPath || !outDir || pages.length === 0) {
  console.error('usage: node check.mjs CHROMIUM OUTDIR PAGE.html...');
  process.exit(2);
}

const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (asRoot) flags.push('--no-sandbox');

let passed = 0, failed = 0;
function report(ok, what, detail) {
  if (ok) { passed++; console.log(`ok   ${what}`); }
  else { failed++; console.log(`FAIL ${what}${detail ? '\n  ' + String(detail).replace(/\n/g, '\n  ') : ''}`); }
}

const squash = s => s.replace(/\s+/g, ' ').trim();

// Prints the page with the command-line print path, as a user's script would.
function printToPdf(pagePath, pdfPath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tc-chromium-'));
  try {
    execFileSync(browserPath, [...flags, `--user-data-dir=${profile}`, '--no-pdf-header-footer',
      `--print-to-pdf=${pdfPath}`, 'file://' + path.resolve(pagePath)],
      { stdio: ['ignore', 'ignore', 'pipe'], timeout: 120000 });
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return execFileSync('pdftotext', ['-enc', 'UTF-8', pdfPath, '-'], { maxBuffer: 1 << 28 }).toString('utf8');
}

// What print must show, read from the page itself: the patient line, and
// every row of each folded prescription list and of the free-text list.
async function printExpectations(page) {
  return page.evaluate(() => {
    const text = e => (e ? e.textContent.replace(/\s+/g, ' ').trim() : '');
    const folds = [...document.querySelectorAll('table.fold-body')].map(t => ({
      name: text(t.closest('td').firstChild) || text(t.closest('td')),
      dates: [...t.querySelectorAll(':scope > tbody > tr')].map(r => text(r.cells[0])),
    }));
    const memos = [...document.querySelectorAll('ul.fold-body li')].map(text);
    return {
      name: text(document.querySelector('h1')),
      birth: (text(document.querySelector('header.page .sub')).match(/\d\d-\d\d-\d{4}/) || [''])[0],
      bsn: (text(document.querySelector('header.page .sub')).match(/BSN (\S+)/) || ['', ''])[1],
      folds, memos,
      pushback: !!document.querySelector('form.pushback'),
      // The page's text less what is not meant for paper.
      pageText: (() => {
        const c = document.body.cloneNode(true);
        c.querySelectorAll('script, nav, form, .skip, .to-top').forEach(e => e.remove());
        return c.textContent.replace(/\s+/g, ' ');
      })(),
    };
  });
}

function checkPdf(label, pdfText, want) {
  const pages = pdfText.split('\f').filter(p => p.trim() !== '');
  const flat = squash(pdfText);
  const missingIdent = pages.map((p, i) => [i + 1, squash(p)])
    .filter(([, p]) => !p.includes(want.name) || !p.includes(want.birth) || (want.bsn && !p.includes('BSN ' + want.bsn)))
    .map(([i]) => i);
  report(missingIdent.length === 0, `${label}: name, date of birth and BSN on each of ${pages.length} printed pages`,
    `pages without them: ${missingIdent.slice(0, 20).join(', ')}`);

  // Each folded row's start date and its medicine's name: pdftotext's reading
  // order across table columns is not the page's, so each text is counted
  // instead. The PDF must hold it as often as the page's own text does
  // (which counts the folded rows, hidden on screen or not, and every other
  // place the same text stands).
  const count = (hay, needle) => { let n = 0, i = -1; while ((i = hay.indexOf(needle, i + 1)) >= 0) n++; return n; };
  let rows = 0;
  const short = [];
  const texts = new Set();
  for (const f of want.folds) {
    texts.add(f.name.split(' ').slice(0, 3).join(' '));
    for (const d of f.dates) { rows++; if (d) texts.add(d); }
  }
  for (const t of texts) {
    const inPage = count(want.pageText, t), inPdf = count(flat, t);
    if (inPdf < inPage) short.push(`"${t}" ${inPdf} times, on the page ${inPage}`);
  }
  report(rows > 0 && short.length === 0,
    `${label}: ${rows} folded prescription rows of ${want.folds.length} medicines: every date and name in the PDF`,
    rows === 0 ? 'the page has no folded prescriptions' : `in the PDF: ${short.slice(0, 10).join('; ')}`);

  const lost = want.memos.filter(m => !flat.includes(squash(m)));
  report(lost.length === 0, `${label}: ${want.memos.length} free-text lines in the PDF`, `missing: ${lost.join('; ')}`);
  if (want.pushback) report(!flat.includes('Terugsturen'), `${label}: the pushback form is not printed`);
  return pages.length;
}

const browser = await chromium.launch({ executablePath: browserPath, args: flags.slice(1), headless: true });
try {
  for (const pagePath of pages) {
    const label = path.basename(pagePath);
    const url = 'file://' + path.resolve(pagePath);

    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    const errors = [];
    page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', e => errors.push(String(e)));
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });

    const links = await page.evaluate(() => [...document.querySelectorAll('a[href^="#"]')]
      .map(a => a.getAttribute('href').slice(1)).filter(id => id && !document.getElementById(decodeURIComponent(id))));
    const years = await page.evaluate(() => document.querySelectorAll('nav.years a').length);
    report(links.length === 0, `${label}: every in-page link has its target (${years} journal years)`,
      `no target: ${links.slice(0, 10).join(', ')}`);

    const want = await printExpectations(page);
    const pdfPath = path.join(outDir, label.replace(/\.html$/, '') + '.pdf');
    const pdfText = printToPdf(pagePath, pdfPath);
    const pageCount = checkPdf(label, pdfText, want);
    console.log(`     ${label}: ${pageCount} A4 pages, ${fs.statSync(pdfPath).size} bytes of PDF`);

    for (const width of [360, 390, 414]) {
      await page.setViewportSize({ width, height: 844 });
      const m = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth, view: window.innerWidth,
        wide: [...document.querySelectorAll('main *')].filter(e => e.getBoundingClientRect().right > window.innerWidth + 0.5)
          .slice(0, 5).map(e => e.tagName.toLowerCase() + (e.className ? '.' + e.className : '')),
      }));
      report(m.scroll === m.view, `${label}: at ${width} px the scroll width is ${m.scroll}`,
        `viewport ${m.view}; too wide: ${m.wide.join(', ')}`);
    }
    const memo = await page.evaluate(() => {
      const t = document.querySelector('.memo textarea');
      return t ? { scroll: t.scrollHeight, client: t.clientHeight } : null;
    });
    if (memo) report(memo.scroll <= memo.client + 1, `${label}: the memo shows all its text at 414 px`,
      `scroll height ${memo.scroll}, visible ${memo.client}`);

    if (fs.statSync(pagePath).size < 512 * 1024) {
      for (const width of [1280, 390]) {
        await page.setViewportSize({ width, height: 900 });
        await page.evaluate(axeSource);
        const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
        const bad = result.violations.filter(v => v.impact === 'serious' || v.impact === 'critical');
        report(bad.length === 0, `${label}: axe-core at ${width} px, no serious or critical violation (${result.violations.length} in all)`,
          bad.map(v => `${v.impact} ${v.id}: ${v.help} (${v.nodes.length}x, e.g. ${v.nodes[0].target})`).join('\n'));
      }
    }
    report(errors.length === 0, `${label}: no console errors`, errors.slice(0, 5).join('\n'));
    await page.close();
  }
} finally {
  await browser.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
