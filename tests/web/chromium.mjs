// Debian's chromium, headless, for the page tests: WebGL through SwiftShader,
// a window as large as the test viewports.
import puppeteer from 'puppeteer-core';

export function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader', '--window-size=900,760'],
  });
}
