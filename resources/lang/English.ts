<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>About</name>
    <message>
        <source>%1 (beta)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Quorvel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fold up die drawings easily!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>© 2005-%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Camera</name>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field of view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dieline Generator</name>
    <message>
        <source>A breakdown in protocol was detected (parsing error, invalid or unexpected responses, etc.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unknown error related to the remote content was detected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unknown network - related error was detected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unknown proxy - related error was detected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to parse layout downloaded from server. Please contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to parse server data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid generator entry: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Network Access API cannot honor the request because the protocol is not known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The SSL / TLS handshake failed and the encrypted channel could not be established.The sslErrors() signal should have been emitted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The access to the remote content was denied (similar to HTTP error 401)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to the proxy server was refused (the proxy server is not accepting requests)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to the proxy timed out or the proxy did not reply in time to the request sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to the remote server timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection was broken due to disconnection from the network, however the system has initiated roaming to another access point.The request should be resubmitted and will be processed as soon as the connection is re-established.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The operation was canceled via calls to abort() or close() before it was finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy host name was not found (invalid proxy hostname)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy requires authentication in order to honour the request but did not accept any credentials offered (if any)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy server closed the connection prematurely, before the entire reply was received and processed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The remote content was not found at the server (similar to HTTP error 404)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The remote host name was not found (invalid hostname)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The remote server closed the connection prematurely, before the entire reply was received and processed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The remote server refused the connection (the server is not accepting requests)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The remote server requires authentication to serve the content but the credentials provided were not accepted (if any)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The request needed to be sent again, but this failed for example because the upload data could not be read a second time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The requested operation is invalid for this protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown network error, code is %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dielines</name>
    <message>
        <source>%1 (EPS file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (File Package)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (JSON file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 can&apos;t save dielines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click here to connect to Adobe Illustrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected applications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected applications - not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dieline %1 was written to the folder %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EPS file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save dieline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File package written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flat Sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Getting dieline from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last used source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last used target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: a clone (&apos;use&apos; element) refers to nothing: it has no &apos;href&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: clones of clones (&apos;use&apos; elements) are chained more than %2 deep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: the clone (&apos;use&apos; element) of &apos;#%2&apos; is inside the element it refers to: the clones form a cycle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: the clone (&apos;use&apos; element) of &apos;#%2&apos; refers to nothing: the file has no element of that id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: the clone (&apos;use&apos; element) of &apos;%2&apos; refers to another file, which is not read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: the clones (&apos;use&apos; elements) nest the drawing more than %2 elements deep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Generator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other sources</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other targets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pizza Box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Requesting %1 name...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Requesting folder...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SVG file &apos;%1&apos;: %2 &apos;%3&apos; element(s), the first on line %4, are not read: what they draw is no part of the dieline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample Dielines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Package Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending dieline %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating %1 with a dieline from %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EPS Exporter</name>
    <message>
        <source>EPS exporter can&apos;t load data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Element construction failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save EPS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Editor</name>
    <message>
        <source>Add &apos;%1&apos; here</source>
        <comment>Anchor</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anchor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Animation order or rules here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Animation rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BACK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BOTTOM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <comment>Anchor</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom</source>
        <comment>Anchor</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click dieline elements to configure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FRONT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Front</source>
        <comment>Anchor</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &apos;%1&apos; here</source>
        <comment>Anchor</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing is selected in the scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing the dieline...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read more about animation...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read more...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove &apos;%1&apos;</source>
        <comment>Anchor</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch to 3D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page about the fold animation could not be opened. Its address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page about this problem could not be opened. Its address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top</source>
        <comment>Anchor</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type anchor parameters here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type shortcut name here</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Can&apos;t get data for element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t get the snapshot of the selected element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating %1 exporter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drawing the page&apos;s picture of the model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Embedding U3D to a PDF file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error exporting &apos;%1&apos;:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error saving file &apos;%1&apos;: it would leave the folder &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Animated Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Static Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting scene params</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting scene...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting the scene to U3D format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generating Collada file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generating OBJ file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generating U3D file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left out %1 triangles that name missing vertices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No element is provided</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing is selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Render Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving file &apos;%1&apos;...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The 3D PDF document is made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The U3D content is made, getting it for embedding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folded model of &apos;%1&apos; holds numbers out of range: its dieline is far larger or smaller than a real one. Nothing was exported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This exporter does not support animation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to find exporter to &apos;%1&apos; format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>File Package</name>
    <message>
        <source>Failed to export SVG file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to import SVG file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to load file package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save file package</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>%1 is unknown to the meta system.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not convert models while reading, this should be handled by version upgrader. Expected model &apos;%1&apos;, got &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not retrieve QMetaObject for given type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t create the folder &apos;%1&apos;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t find a free name for &apos;%1&apos;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t open the file &apos;%1&apos; for reading: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t open the file &apos;%1&apos; for writing: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t remove the file &apos;%1&apos;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t rename the file &apos;%1&apos;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t write the file &apos;%1&apos;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t write to &apos;%1&apos;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document loading failed due to type mismatch, loading &apos;%1&apos; with data from &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every item of sub-models list must have proper model type entry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename refers to a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Object construction failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document data is damaged or incomplete: %1 (at byte %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project&apos;s element list holds an object of type &apos;%1&apos;; it may hold elements only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no converter available for the required outdated preset format %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a value type name of %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a value type name without its end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>corrupt data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file to open is a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a file, not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the %1 names tried are all taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the first %1 names are all taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the system gave no reason</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the values are nested too deeply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected end of data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown value type &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unsupported value type %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unsupported value type &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>value type &apos;%1&apos; cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Generator</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configure %1 %2 Dieline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERROR
LOADING
IMAGE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERROR LOADING PREVIEW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error 200: the reply is not JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error 200: the reply is not a list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal</source>
        <comment>Flip</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading dielines...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Dieline Generator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paper Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Dieline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show paper presets menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Side texture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Side texture tint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error. Make sure your Internet connection works fine and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unkown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical</source>
        <comment>Flip</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Illustrator</name>
    <message>
        <source>Communication failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication with the Illustrator instance failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to receive exact error from Illustrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to send dieline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No die-drawing found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plugin version mismatch: plugin version is &apos;%1&apos;, Quorvel version is &apos;%2&apos;. Reinstall plugins to fix this.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specified Illustrator instance is not available anymore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no Quorvel layer in the Illustrator document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no document in Illustrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no element to send.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no path in the Illustrator layer for Quorvel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Installer</name>
    <message>
        <source>&lt;p&gt;Quorvel has successfully configured the plugins for Adobe Illustrators you selected.&lt;br/&gt;&lt;br/&gt;Now you can run Illustrator and use the buttons at the bottom right corner of Quorvel preview to interact with it.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;Quorvel is about to install Adobe Illustrator plugins.&lt;/p&gt;&lt;br/&gt;&lt;p&gt;You may be prompted to give administrative privileges to Quorvel to perform this operation. Please do so as otherwise the plugins will not be installed.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adobe Illustrator plugin installer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before we start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In order to be used with Adobe Illustrator, Quorvel needs to install its plugin there. Once done, you can sync dielines with Illustrator right from Quorvel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installation failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make sure you completely quit Illustrator first, as otherwise the installation will fail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual Installation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Adobe Illustrator installations found. Please make sure you have Adobe Illustrator installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please contact the developers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please have a look at the &quot;ReadMe&quot; file there and follow the installation instructions in that file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plugins installation updated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel is about to open a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the Illustrator(s) you want to use below and click &lt;b&gt;Update Installation&lt;/b&gt; to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder of the manual installation could not be opened. Its path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to install plugins.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Installation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Left Panel</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to Illustrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tutorials</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no recent projects</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Main Menu</name>
    <message>
        <source>About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check For Updates...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to Illustrator...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dielines Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Animated Model...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Static Scene...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Recent Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Side Images Folder...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open system folder...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Start Guide...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receive Dieline...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Render Scene...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scene Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Dieline...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle Edge Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle X-Ray View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tutorials</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom to Fit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Main Window</name>
    <message>
        <source>
Error description:
%1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> with attached log files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 clone #%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fatal error has occurred, please, report it to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An image may have at most %1 pixels (such as 16384 x 8192). The images stay in the project as they are; replace them with smaller ones to see them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another instance of Quorvel is running but not responding.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open file &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language Changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Quorvel Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please close it first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please restart Quorvel to activate the new language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project &apos;%1&apos; has been changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Quorvel Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some images of &apos;%1&apos; are too large to be shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry for the inconvenience.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder of the logs could not be opened. Its path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project was not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The side images folder could not be opened. Its path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system folder could not be opened. Its path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tutorials page could not be opened. Its address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The website could not be opened. Its address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>We have opened system folder with logs for you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to save the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its content cannot be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Paper</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flute direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal</source>
        <comment>Flute</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <comment>Flute</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paper Types Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Side Texture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Side tint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The paper types have unsaved changes. Quit and lose them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The paper types were not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical</source>
        <comment>Flute</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>clone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>del</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reset</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Create dieline from a 3rd party application, online generator or file source [%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation [%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection [%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send dieline to a 3rd party application or file [%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Translation [%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update dieline from a 3rd party application, online generator or file source [%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom to Fit [%1]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Problems</name>
    <message>
        <source>Almost horizontal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Almost vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Although Quorvel tolerates misaligned paths to some extent, it is recommended to join the dieline elements properly to avoid ambiguity and possible folding errors.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Broken shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t find main outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Consider either combining these points or move them apart to avoid further errors.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease line in main outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease line is not straight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease line issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease lines between the same panels have different folding angles or animations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease lines must be straight, this one is not and is ignored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease lines must begin and end on cut lines. This one almost does that, but is still too far from the cut. Consider aligning the crease line, so it ends exactly on the cut, not near the cut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease lines must begin and end on cut lines. This one doesn&apos;t and is ignored. Check the highlighted elements.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dieline contains very small elements which may lead to incorrect results, consider simplifying the highlighted segments.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dieline is too complex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elements are too small</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Geometry elements on both sides of this crease line belong to the same plane, but are forced to have an angle between them. There must be another path between these geometry elements around this crease line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hanging element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hanging element fixed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here is the main outline that Quorvel detected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible crease line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inconsistent crease lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersecting holes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid anchor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid crease line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layout is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum triangles count is reached. Please report this to developers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Misaligned elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiple anchors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiple anchors defined. Only one will be used. Consider using anchor rotation options if you need to properly position the shape.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nested element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No crease lines found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No suitable starting point. Quorvel needs a closed path making the outer edge of the dieline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outside hole or cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlapping elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path is not closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please contact support with this dieline. Meanwhile consider using other folding engines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel can&apos;t find cut lines in the dieline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel can&apos;t meet the ends of the path. Check the highlighted points and make sure there is no gaps there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Separate element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something goes very wrong here. Please use a newer folding engine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The anchor is outside of the dieline or inside a hole. Consider moving the anchor inside the dieline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The crease line looks like it is horizontal, but it also has a small vertical offset. Consider making it perfectly horizontal to avoid folding issues.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The crease line looks like it is vertical, but it also has a small horizontal offset. Consider making it perfectly vertical to avoid folding issues.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The dieline contains no crease lines. Ignore this if you make a flat shape, otherwise consider properly defining creases with dashed lines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The dieline has too many curve pieces, crease lines or crossing lines to fold. Simplify it or split it into several dielines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hanging edge was adjusted to meet another edge. A hanging vertex was moved onto the other edge. Consider fixing the dieline, so the edges intersect there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hanging edge was extended to meet another edge. A vertex was added at their intersection. Consider fixing the dieline, so the edges intersect there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The main outline cannot contain crease lines as there&apos;s nothing to fold on the other side of it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path goes inside a hole. This is most likely an error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The points are too close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The shape is broken after folding. The highlighted elements are not aligned anymore.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are two holes at the same place. Holes can&apos;t intersect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are two or more paths at the same place. Check the highlighted element and remove the duplicates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is a hole or cut that goes outside of the main outline. Use multiple dielines if you need a multi-piece shape.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is a nested element in the hole. This is not supported, the element will be ignored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is a path that doesn&apos;t make a loop and contains crease lines. This is likely an error, consider checking it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is a path that goes outside of the main outline. Use multiple dielines if you need a multi-piece shape.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This dieline consists of multiple pieces. Only one will be used, the rest will be ignored. Consider using multiple dielines if you need a multi-piece shape.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triangulation failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to complete the triangulation starting from the highlighted edge. Try fixing the previous errors, it usually helps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can&apos;t fold this shape in real life. The highlighted edge is not connected after folding.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Rendering</name>
    <message>
        <source>Built-In Renderer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t save images as &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting model to Vantrel format...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy result to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying image to clipboard...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERROR: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: There is no 3D preview to render with: show the 3D view once, then render again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting scene...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image is empty, cannot save it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenGL renderer started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PNG files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RENDERING FINISHED, SAVING RESULTS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Render Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering Finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering finished successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering log goes here...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering passes: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering resolution: %1x%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save result to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving image to &apos;%1&apos;...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scene exported to &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Rendering Engine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select output image file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary export folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminating Vantrel process...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The image size must be from 1 to %1 pixels, not %2x%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The model has been converted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparent background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantrel Renderer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for 3D models to be processed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>px</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Rendering Profiles</name>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Scene</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Paper Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom back layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom front layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diffuse tint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Presets...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Foil tint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folding Animation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folding engine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High quality artwork (slow)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illustrator-specific</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level of details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read more...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show paper presets menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Side texture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Side texture tint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page about the folding engines could not be opened. Its address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This folding engine is deprecated and kept for backward compatibility. It may not support every feature; the latest engine gives the best results.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. &apos;My Dieline Back&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. &apos;My Dieline&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing selected</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>3D PDF Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back anchor name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom anchor name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAD</source>
        <comment>Lighting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crease spot color name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create invisible anchors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cube</source>
        <comment>Lighting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut spot color name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day</source>
        <comment>Lighting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default side color tint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default side image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dieline lines thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter full path to Vantrel or leave empty to let Quorvel find it automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter path to Vantrel application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export texture tiling parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export texture wrapping parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Renderers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Foil spot color name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Front anchor name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hard</source>
        <comment>Lighting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High quality artwork DPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High quality artwork antialiasing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illustrator Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Including beta versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert mouse wheel for zooming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighting mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low quality artwork DPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low quality artwork antialiasing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum artwork resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum preview texture size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network port number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notify about updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OBJ Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel backside layer name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel layer name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Safe mode (slower artwork fetching)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show dieline editor on errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show paper presets menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth camera movement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Textures format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings have unsaved changes. Quit and lose them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings were not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These are the very system parameters, change at your own risk. Erase the values to see the defaults if unsure how to revert them back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile large textures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top anchor name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try turning some of these options off if the importing app is not fully aware of OBJ format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Units of measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use high quality artwork for new elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use overprint for generated dielines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantrel path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White</source>
        <comment>Lighting</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dpi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>inches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>px</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Translation Editor</name>
    <message>
        <source>Are you sure you want to delete the translation? This cannot be undone!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t clone &quot;%1&quot;: no such translation found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t delete embedded translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t get the path of embedded translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t merge into embedded translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t rename &quot;%1&quot;: it is an embedded translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t rename &quot;%1&quot;: no such translation found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t save embedded translation, please report this to support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clone Translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clone...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing translation &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Community Translations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Context</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting translation &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Translations...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a name for the translation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the cloned translation name and click &quot;Clone&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the new translation name and click &quot;Rename&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error cloning translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error deleting translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error merging translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error opening translations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error renaming translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error revealing translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error saving translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide translated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Translation File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name &quot;%1&quot; is already used, try choosing a different one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No community translations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No user translations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reveal in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder of the translation could not be opened. Its path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The help page could not be opened. Its address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The translation has unsaved changes. Close it and lose them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The translation has unsaved changes. Quit and lose them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The translation is not ready to be merged, please report this to support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The translation is not ready to be saved, please report this to support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is an embedded translation and it cannot be edited. However, you can clone it and change the clone instead.

Give the new translation a name and click &quot;Clone&quot; to start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This translation is valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Translalation Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to delete translation at &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Translations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>embedded</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>cm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>multi_unit&lt;&gt; can not be parsed from string %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>multi_unit&lt;&gt; with &apos;exclusive&apos; mode can not have more than one value, got %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pt</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Updates</name>
    <message>
        <source>%1 %2 is available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (beta)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 failed to check for updates.
Try again later or see the log for more information:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 failed to check for updates.
Try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Congratulations!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error Checking Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait while we check for a newer version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page of the new version could not be opened. Its address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to see details of this version?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You Are Up To Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re using the latest version of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your version is %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Welcome</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the bottom button to select the dieline source. Quorvel will pull the dieline and make or update the currently selected element. Quorvel remembers the last source you used and don&apos;t ask you again. Right click the button to change the source.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the top button to send the currently selected dieline to Adobe Illustrator or export it to SVG file (file package) for further editing. You can then load the updated dieline back using the &lt;b&gt;Receive&lt;/b&gt; button below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Good luck :)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Great, you are now ready to start using Quorvel!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now click the &lt;b&gt;Next&lt;/b&gt; button at the bottom right corner to start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Once the scene is ready, use &lt;b&gt;Export Panel&lt;/b&gt; to export the scene into a 3D model or render it as a 2D image. Quorvel supports multiple export formats and various rendering options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel Window Layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel lets you fold flat dielines up into 3D objects. You load a dieline, get it folded, then export or render it. Simple.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiving Dielines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scene Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send/Receive Buttons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending Dielines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this page at startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start with a sample &lt;b&gt;Pizza Box&lt;/b&gt; dieline by adding it with the &lt;b&gt;Receive&lt;/b&gt; button, then send it to your vector editor, edit there and load back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That&apos;s All!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are properties panels at the left, scene preview in the middle and dieline import/export buttons at the bottom right of the Quorvel window. You can rotate and zoom the scene with your mouse.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These buttons let you import (receive) and export (send) dielines to various destinations. This includes Adobe Illustrator, Online Generator, SVG files etc. The buttons work with the currently selected dieline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This quick start guide shows the main controls and features of Quorvel and takes just about a minute to complete. Have a look even if you used a previous version before.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use links at the &lt;b&gt;Help&lt;/b&gt; menu to access tutorials and get more information about the software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to Quorvel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can have multiple dielines in scene. Use &lt;b&gt;Scene Panel&lt;/b&gt; at the left to list the dielines, edit, hide or move them. Also, here you change the currently selected element that is used by the send/receive buttons.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can switch between the properties panels using the buttons at the left. Here you can open projects, edit elements, setup camera, export and render scene, and much more.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
