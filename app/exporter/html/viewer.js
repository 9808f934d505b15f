// The viewer of the exported 3D web page. The page defines `data` (the scene as a GLB file)
// and `envmap` (a Radiance RGBE picture for the lighting), each Base64 text of a zlib stream.
// It draws into #preview over the page's gradient and follows its size: the model fits the page
// at any shape, portrait or landscape, on load and on resize. When the scene carries the fold
// animation it shows #control: the slider poses the fold, the arrow keys step it by 10, "e" and
// #show-dieline switch the dieline overlay. Without WebGL it shows #no-webgl.
// window.viewerReady turns true after the first frame; window.viewerError holds the reason
// when the scene could not load.
import * as THREE from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { HDRLoader } from 'three/examples/jsm/loaders/HDRLoader.js';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

async function inflate(base64) {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
    return new Response(stream).arrayBuffer();
}

function parseGlb(buffer) {
    return new Promise((resolve, reject) => new GLTFLoader().parse(buffer, '', resolve, reject));
}

// Line meshes of the overlay: "Cuts" solid, the others dashed, in the style of their extras;
// drawn over the board, whose surfaces they lie on or inside.
function styleLines(root) {
    const lines = [];
    root.traverse((object) => {
        if (!object.isLineSegments && !object.isLine)
            return;
        const extras = (object.material && object.material.userData) || {};
        const width = extras.linesWidth ?? 3;
        const dash = extras.linesDashLength ?? 12;
        const gap = extras.linesGapLength ?? 12;
        const color = object.material.color ? object.material.color.clone() : new THREE.Color(0);
        const cuts = (object.material.name || '').toLowerCase() === 'cuts';
        // Dash lengths are in screen pixels in the file; the model is in metres.
        const scale = 0.0005;
        object.material = cuts
            ? new THREE.LineBasicMaterial({ color, linewidth: width })
            : new THREE.LineDashedMaterial({ color, linewidth: width, dashSize: dash * scale,
                gapSize: gap * scale });
        object.material.depthTest = false;
        object.material.transparent = true;
        object.renderOrder = 1;
        if (object.computeLineDistances)
            object.computeLineDistances();
        lines.push(object);
    });
    return lines;
}

// Lines skinned to the fold's bones follow them on the processor: three.js skins triangles
// only.
function skinnedLines(lines, root) {
    const result = [];
    for (const line of lines) {
        const geometry = line.geometry;
        if (!geometry.attributes.skinIndex || !line.parent)
            continue;
        let sibling = null;
        line.parent.traverse((o) => { if (!sibling && o.isSkinnedMesh) sibling = o; });
        if (!sibling)
            root.traverse((o) => { if (!sibling && o.isSkinnedMesh) sibling = o; });
        if (!sibling)
            continue;
        const proxy = new THREE.SkinnedMesh(geometry.clone());
        proxy.bind(sibling.skeleton, sibling.bindMatrix);
        result.push({ line, proxy, sibling, rest: geometry.attributes.position.clone() });
    }
    return result;
}

function poseLines(entries) {
    const v = new THREE.Vector3();
    for (const { line, proxy, sibling, rest } of entries) {
        // An attached skinned mesh takes its inverse bind matrix from its current place.
        proxy.bindMatrixInverse.copy(sibling.bindMatrixInverse);
        const positions = line.geometry.attributes.position;
        for (let i = 0; i < rest.count; ++i) {
            v.fromBufferAttribute(rest, i);
            proxy.applyBoneTransform(i, v);
            positions.setXYZ(i, v.x, v.y, v.z);
        }
        positions.needsUpdate = true;
        if (line.computeLineDistances)
            line.computeLineDistances();
        // The camera frames the scene's boxes: the rest pose's would be far off.
        line.geometry.computeBoundingBox();
        line.geometry.computeBoundingSphere();
    }
}

// The share of the view's half-width and half-height the model may reach: it never touches
// the page's edges.
const FIT_MARGIN = 0.92;

// Corners of the world boxes of the model's meshes in each pose of `values` (percent of the
// fold, set by `poseModel`): the points that must stay in view.
function fitPoints(root, values, poseModel) {
    const points = [];
    const box = new THREE.Box3();
    for (const value of values) {
        poseModel(value);
        root.traverse((object) => {
            if (!object.isMesh || object.isLine || object.isPoints || !object.visible)
                return;
            box.setFromObject(object, true);
            if (box.isEmpty())
                return;
            for (let i = 0; i < 8; ++i) {
                points.push(new THREE.Vector3(i & 1 ? box.max.x : box.min.x,
                    i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z));
            }
        });
    }
    return points;
}

// The least distance from `target` along `direction` (a unit vector) at which every point is
// in view of a camera of vertical field `fov` (degrees) at `aspect` (width / height).
function fitDistance(points, target, direction, fov, aspect, up) {
    const vertical = Math.tan(THREE.MathUtils.degToRad(fov / 2)) * FIT_MARGIN;
    const horizontal = vertical * aspect;
    const axes = new THREE.Matrix4().lookAt(direction, new THREE.Vector3(), up);
    const right = new THREE.Vector3().setFromMatrixColumn(axes, 0);
    const upward = new THREE.Vector3().setFromMatrixColumn(axes, 1);
    const q = new THREE.Vector3();
    let distance = 0;
    for (const p of points) {
        q.subVectors(p, target);
        const along = q.dot(direction);
        distance = Math.max(distance, along + Math.abs(q.dot(right)) / horizontal,
            along + Math.abs(q.dot(upward)) / vertical);
    }
    return distance;
}

// The view of the scene's camera, moved back along its line of sight where the model would
// not fit the page; framing the model's bounds where that camera misses it or stands inside it.
// `fit(camera, target, aspect)` gives the distance at which the model just fits.
function startCamera(gltf, points, aspect, fit) {
    const camera = new THREE.PerspectiveCamera(40, aspect, 0.01, 100);
    let target = new THREE.Vector3();
    let found = null;
    gltf.scene.traverse((o) => { if (!found && o.isCamera) found = o; });
    if (found) {
        found.updateWorldMatrix(true, false);
        camera.position.setFromMatrixPosition(found.matrixWorld);
        camera.fov = found.fov || 40;
        camera.near = found.near || 0.01;
        camera.far = Math.max(found.far || 100, 100);
        const t = found.userData && found.userData.target;
        if (Array.isArray(t) && t.length === 3)
            target = new THREE.Vector3(t[0], t[1], t[2]);
    }
    if (points.length > 0) {
        const sphere = new THREE.Sphere().setFromPoints(points);
        let direction = camera.position.clone().sub(target).normalize();
        if (!found || camera.position.distanceTo(sphere.center) < sphere.radius * 1.2
            || direction.lengthSq() === 0) {
            target = sphere.center.clone();
            if (!found || direction.lengthSq() === 0)
                direction = new THREE.Vector3(0.6, 0.7, 1).normalize();
            camera.position.copy(target).addScaledVector(direction, 1);
        }
        const distance = Math.max(camera.position.distanceTo(target), fit(camera, target, aspect));
        camera.position.copy(target).addScaledVector(direction, distance);
    }
    camera.lookAt(target);
    camera.updateProjectionMatrix();
    return { camera, target };
}

// Without WebGL 2 there is nothing to draw with: the page says so in its own words.
function startRenderer() {
    const notice = document.getElementById('no-webgl');
    if (!document.createElement('canvas').getContext('webgl2')) {
        notice.hidden = false;
        throw new Error('WebGL is not available');
    }
    try {
        return new THREE.WebGLRenderer({ antialias: true, alpha: true,
            preserveDrawingBuffer: true });
    } catch (error) {
        notice.hidden = false;
        throw error;
    }
}

async function main() {
    const preview = document.getElementById('preview');
    const renderer = startRenderer();
    renderer.setPixelRatio(window.devicePixelRatio || 1);
    renderer.setClearColor(0x000000, 0);
    renderer.toneMapping = THREE.ACESFilmicToneMapping;
    preview.appendChild(renderer.domElement);

    const [glb, hdr] = await Promise.all([inflate(data), inflate(envmap)]);
    const scene = new THREE.Scene();
    const pmrem = new THREE.PMREMGenerator(renderer);
    const environment = new HDRLoader().parse(hdr);
    const texture = new THREE.DataTexture(environment.data, environment.width,
        environment.height, THREE.RGBAFormat, environment.type);
    texture.mapping = THREE.EquirectangularReflectionMapping;
    texture.colorSpace = THREE.LinearSRGBColorSpace;
    texture.needsUpdate = true;
    scene.environment = pmrem.fromEquirectangular(texture).texture;
    scene.add(new THREE.HemisphereLight(0xffffff, 0x606060, 1.0));

    const gltf = await parseGlb(glb);
    scene.add(gltf.scene);
    const extras = (gltf.parser && gltf.parser.json && gltf.parser.json.extras) || {};
    const lines = styleLines(gltf.scene);
    const linesOnProcessor = skinnedLines(lines, gltf.scene);
    let linesVisible = !!extras.linesVisible;
    const showDieline = document.getElementById('show-dieline');
    const setLinesVisible = (visible) => {
        linesVisible = visible;
        showDieline.checked = visible;
        for (const line of lines)
            line.visible = visible;
    };
    setLinesVisible(linesVisible);

    const clip = gltf.animations && gltf.animations[0];
    const mixer = clip ? new THREE.AnimationMixer(gltf.scene) : null;
    const action = clip ? mixer.clipAction(clip) : null;
    const slider = document.getElementById('progress');
    const paintTrack = () => {
        const v = Number(slider.value);
        slider.style.background =
            `linear-gradient(to right, #eee 0%, #eee ${v}%, #666 ${v}%, #666 100%)`;
    };
    // Poses the fold at `value` percent.
    const poseModel = (value) => {
        if (action) {
            action.time = clip.duration * value / 100;
            mixer.update(0);
        }
        gltf.scene.updateMatrixWorld(true);
    };
    const pose = () => {
        poseModel(Number(slider.value));
        poseLines(linesOnProcessor);
        paintTrack();
    };
    if (action) {
        action.play();
        action.paused = true;
        slider.value = String(Math.min(100, Math.max(0, Number(extras.animationProgress ?? 0))));
        document.getElementById('control').style.display = 'flex';
    }
    // The model fits the page in every pose of the fold, whatever the page's shape.
    const points = fitPoints(gltf.scene, action ? [0, 100] : [100], poseModel);
    pose();
    const fit = (camera, target, aspect) => fitDistance(points, target,
        camera.position.clone().sub(target).normalize(), camera.fov, aspect, camera.up);

    const size = () => [Math.max(1, preview.clientWidth), Math.max(1, preview.clientHeight)];
    const [w, h] = size();
    renderer.setSize(w, h, false);
    const { camera, target } = startCamera(gltf, points, w / h, fit);
    const controls = new OrbitControls(camera, renderer.domElement);
    controls.target.copy(target);
    controls.update();

    const draw = () => renderer.render(scene, camera);
    controls.addEventListener('change', draw);
    // A new shape of the page keeps the view's direction and its size against the model's fit:
    // a model that just fitted still just fits, turned from landscape to portrait or back.
    new ResizeObserver(() => {
        const [width, height] = size();
        renderer.setSize(width, height, false);
        if (points.length > 0) {
            const before = fit(camera, controls.target, camera.aspect);
            const after = fit(camera, controls.target, width / height);
            const distance = camera.position.distanceTo(controls.target);
            if (before > 0 && after > 0) {
                const direction = camera.position.clone().sub(controls.target).normalize();
                camera.position.copy(controls.target).addScaledVector(direction,
                    distance * after / before);
            }
        }
        camera.aspect = width / height;
        camera.updateProjectionMatrix();
        controls.update();
        draw();
    }).observe(preview);
    slider.addEventListener('input', () => { pose(); draw(); });
    showDieline.addEventListener('change', () => { setLinesVisible(showDieline.checked); draw(); });
    window.addEventListener('keydown', (event) => {
        if (event.key === 'e' || event.key === 'E') {
            setLinesVisible(!linesVisible);
        } else if (action && (event.key === 'ArrowLeft' || event.key === 'ArrowRight')) {
            const step = event.key === 'ArrowLeft' ? -10 : 10;
            slider.value = String(Math.min(100, Math.max(0, Number(slider.value) + step)));
            pose();
        } else {
            return;
        }
        draw();
    });
    draw();
    window.viewerReady = true;
}

main().catch((error) => {
    window.viewerError = String(error && error.message ? error.message : error);
    console.error('viewer: ' + (error && error.stack ? error.stack : error));
});
