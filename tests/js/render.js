// Renders one GLB file, or one OBJ file with its MTL library and textures beside it, with
// three.js in headless Chromium (software WebGL) and saves a PNG:
//   node render.js MODEL.glb|MODEL.obj OUT.png
// Prints what the page measured (triangles, bounds, where the bounding box corners land) as
// JSON. Exits with 1 when the page could not render, printing the browser's console to stderr,
// and with 2 on bad usage or when the browser can't start.
'use strict';

const fs = require('fs');
const path = require('path');
const { exitWith, fileUrl, withPage } = require('./browser');

const WIDTH = 640;
const HEIGHT = 480;
const TIMEOUT_MS = 90000;

async function main() {
    const [model, output] = process.argv.slice(2);
    if (!model || !output) {
        console.error('usage: node render.js MODEL.glb|MODEL.obj OUT.png');
        return 2;
    }
    if (!fs.existsSync(model)) {
        console.error(`render.js: no such file: ${model}`);
        return 2;
    }
    const viewport = { viewport: { width: WIDTH, height: HEIGHT } };
    return withPage('render.js', [path.dirname(path.resolve(model))], viewport,
                    async (page, server, console_) => {
        const port = server.address().port;
        const modelUrl = fileUrl(server, 0, model);
        await page.goto(`http://127.0.0.1:${port}/viewer.html?model=${encodeURIComponent(modelUrl)}` +
                        `&width=${WIDTH}&height=${HEIGHT}`);
        await page.waitForFunction(() => window.renderDone || window.renderError,
                                   null, { timeout: TIMEOUT_MS });
        const error = await page.evaluate(() => window.renderError);
        if (error) {
            console.error(`render.js: ${error}\nbrowser console:\n${console_.join('\n')}`);
            return 1;
        }
        await page.screenshot({ path: output });
        const info = await page.evaluate(() => window.renderInfo);
        console.log(JSON.stringify(Object.assign({ screenshot: path.resolve(output) }, info)));
        return 0;
    });
}

exitWith(main);
