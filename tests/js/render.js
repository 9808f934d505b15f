// Renders one GLB file, or one OBJ file with its MTL library and textures beside it, with
// three.js in headless Chromium (software WebGL) and saves a PNG:
//   node render.js MODEL.glb|MODEL.obj OUT.png
// Prints what the page measured (triangles, bounds, where the bounding box corners land) as
// JSON. Exits with 1 when the page could not render, printing the browser's console to stderr,
// and with 2 on bad usage or when the browser can't start.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const WIDTH = 640;
const HEIGHT = 480;
const TIMEOUT_MS = 90000;

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.glb': 'model/gltf-binary',
    '.png': 'image/png',
};

// Serves the page, three's modules and the model's folder only; modules and models need http.
function serve(model) {
    const modelRoot = path.dirname(model);
    const threeRoot = path.join(__dirname, 'node_modules', 'three');
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        let file = null;
        if (url.pathname === '/favicon.ico') {
            response.writeHead(204);
            response.end();
            return;
        }
        if (url.pathname === '/viewer.html')
            file = path.join(__dirname, 'viewer.html');
        else if (url.pathname.startsWith('/model/')) {
            const inside = path.normalize(
                path.join(modelRoot, decodeURIComponent(url.pathname.slice(7))));
            if (inside.startsWith(modelRoot + path.sep))
                file = inside;
        }
        else if (url.pathname.startsWith('/three/')) {
            const inside = path.normalize(path.join(threeRoot, url.pathname.slice(7)));
            if (inside.startsWith(threeRoot + path.sep))
                file = inside;
        }
        fs.readFile(file || '', (error, data) => {
            if (!file || error) {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
            });
            response.end(data);
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => resolve(server));
    });
}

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
    const server = await serve(path.resolve(model));
    const console_ = [];
    let browser = null;
    try {
        try {
            browser = await chromium.launch({
                executablePath: '/usr/bin/chromium',
                headless: true,
                args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                       '--ignore-gpu-blocklist', '--no-sandbox', '--disable-dev-shm-usage'],
            });
        } catch (error) {
            console.error(`render.js: the browser does not start: ${error.message}`);
            return 2;
        }
        const page = await browser.newPage({ viewport: { width: WIDTH, height: HEIGHT } });
        page.on('console', (message) => console_.push(`[${message.type()}] ${message.text()}`));
        page.on('pageerror', (error) => console_.push(`[pageerror] ${error.message}`));
        const port = server.address().port;
        const modelUrl = '/model/' + encodeURIComponent(path.basename(model));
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
    } catch (error) {
        console.error(`render.js: ${error.message}\nbrowser console:\n${console_.join('\n')}`);
        return 1;
    } finally {
        if (browser)
            await browser.close();
        server.close();
    }
}

main().then(
    (code) => process.exit(code),
    (error) => {
        console.error(String(error && error.stack ? error.stack : error));
        process.exit(2);
    });
