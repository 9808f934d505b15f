// Opens an exported 3D web page from disk in headless Chromium (software WebGL) and takes its
// pictures:
//   node page.js PAGE.html OUT-PREFIX [--no-webgl] [--size=WxH] [--resize=WxH]
// With --no-webgl the browser offers no WebGL and the page's error is expected; the report
// then says which notice the page shows ("notice": its text, empty when none shows). The page
// opens at --size (800x600 without it); with --resize it is then resized, and every picture is
// taken at the new size.
// OUT-PREFIX-model.png is the page as opened, OUT-PREFIX-background.png the same page with
// the viewer's canvas hidden. When the page shows its control bar, it also saves
// OUT-PREFIX-progress-0.png and OUT-PREFIX-progress-100.png (slider moved) and
// OUT-PREFIX-lines.png (after the key "e"). Prints what it saw as JSON: console errors,
// whether #control shows, the slider and the dieline switch after each step. Exits with 1
// when the page reports an error, 2 on bad usage or when the browser can't start.
'use strict';

const path = require('path');
const { pathToFileURL } = require('url');
const { exitWith, launch } = require('./browser');

const SIZE = { width: 800, height: 600 };
const TIMEOUT_MS = 90000;

// Two animation frames: whatever the last event drew has reached the screen.
const frames = () => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(resolve)));

async function main() {
    const [page_, prefix, ...flags] = process.argv.slice(2);
    const sizeOf = (name) => {
        const flag = flags.find((f) => f.startsWith(`--${name}=`));
        const match = flag && flag.match(/^--\w+=(\d+)x(\d+)$/);
        return match ? { width: Number(match[1]), height: Number(match[2]) } : null;
    };
    const known = (flag) => flag === '--no-webgl' || /^--(size|resize)=\d+x\d+$/.test(flag);
    if (!page_ || !prefix || !flags.every(known)) {
        console.error('usage: node page.js PAGE.html OUT-PREFIX [--no-webgl] [--size=WxH] '
                      + '[--resize=WxH]');
        return 2;
    }
    const webgl = !flags.includes('--no-webgl');
    const resize = sizeOf('resize');
    const errors = [];
    let browser = null;
    try {
        browser = await launch(webgl ? [] : ['--disable-3d-apis']);
    } catch (error) {
        console.error(`page.js: the browser does not start: ${error.message}`);
        return 2;
    }
    try {
        const page = await browser.newPage({ viewport: sizeOf('size') || SIZE });
        page.on('console', (message) => {
            if (message.type() === 'error')
                errors.push(message.text());
        });
        page.on('pageerror', (error) => errors.push(`[pageerror] ${error.message}`));
        await page.goto(pathToFileURL(path.resolve(page_)).href);
        await page.waitForFunction(() => window.viewerReady || window.viewerError, null,
                                   { timeout: TIMEOUT_MS });
        if (resize) {
            await page.setViewportSize(resize);
            await page.evaluate(frames);
        }
        const state = () => page.evaluate(() => ({
            control: getComputedStyle(document.getElementById('control')).display,
            progress: Number(document.getElementById('progress').value),
            linesShown: document.getElementById('show-dieline').checked,
            title: document.title,
        }));
        const report = { error: await page.evaluate(() => window.viewerError || null),
                         initial: await state(), steps: {},
                         notice: await page.evaluate(() => {
                             const shown = [...document.querySelectorAll('.notice')]
                                 .filter((n) => n.checkVisibility());
                             return shown.map((n) => n.innerText).join('\n');
                         }) };
        // Pictures of the model leave the control bar out.
        const shot = async (name) => {
            await page.evaluate(() => {
                document.getElementById('control').style.visibility = 'hidden';
            });
            await page.evaluate(frames);
            await page.screenshot({ path: `${prefix}-${name}.png` });
            await page.evaluate(() => {
                document.getElementById('control').style.visibility = '';
            });
        };
        await shot('model');
        if (report.initial.control !== 'none') {
            const slide = async (value, name) => {
                await page.evaluate((v) => {
                    const slider = document.getElementById('progress');
                    slider.value = String(v);
                    slider.dispatchEvent(new Event('input'));
                }, value);
                await shot(name);
                report.steps[name] = await state();
            };
            await slide(0, 'progress-0');
            await slide(100, 'progress-100');
            await page.keyboard.press('e');
            await shot('lines');
            report.steps.lines = await state();
            await page.keyboard.press('ArrowLeft');
            report.steps.left = await state();
        }
        // The page's own background, for telling the model's pixels apart.
        await page.evaluate(() => {
            const canvas = document.querySelector('#preview canvas');
            if (canvas)
                canvas.style.visibility = 'hidden';
            document.getElementById('control').style.visibility = 'hidden';
        });
        await page.evaluate(frames);
        await page.screenshot({ path: `${prefix}-background.png` });
        report.consoleErrors = errors;
        console.log(JSON.stringify(report));
        // Without WebGL the page is expected to report that it cannot draw.
        return report.error && webgl ? 1 : 0;
    } catch (error) {
        console.error(`page.js: ${error.message}\nconsole errors:\n${errors.join('\n')}`);
        return 1;
    } finally {
        await browser.close();
    }
}

exitWith(main);
