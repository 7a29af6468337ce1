// Takes the example page's screenshots: the first screen at desktop width
// (1280 px) and the page at phone width (390 px), as PNG.
// Usage: node shots.mjs CHROMIUM PAGE.html DESKTOP.png PHONE.png
import { chromium } from 'playwright-core';
import path from 'node:path';

const [browserPath, pagePath, desktopPng, phonePng] = process.argv.slice(2);
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: browserPath, args, headless: true });
try {
  const url = 'file://' + path.resolve(pagePath);
  const desktop = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  await desktop.goto(url);
  await desktop.screenshot({ path: desktopPng });
  const phone = await browser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await phone.goto(url + '#medication');
  await phone.screenshot({ path: phonePng });
} finally {
  await browser.close();
}
